/*
 * Supplies the default behaviour of engine commands and turns engine statuses into user messages
 * or exceptions. A subclass overrides the steps it needs and passes its status to
 * throwOnEngineError from hasFinished. A refusal is only reported, while memory and fault statuses
 * are thrown, which makes ZembraThread treat the engine as dead.
 */
#include "model/ZembraCommand.h"

#include "model/DocumentHooks.h"
#include "product/AppIdentity.h"

#include <QCoreApplication>

#include "zembra.h"

ZembraCommand::ZembraCommand(GmModel* model, const QString& description)
    : model_(model), description_(description)
{
    static const int registered = qRegisterMetaType<ZembraCommand*>("ZembraCommand*");
    Q_UNUSED(registered);
}

ZembraCommand::~ZembraCommand() = default;

const QString& ZembraCommand::description() const
{
    return description_;
}

QString ZembraCommand::argsString() const
{
    return QString();
}

bool ZembraCommand::prepare()
{
    return true;
}

void ZembraCommand::hasFinished() {}

void ZembraCommand::discarded() {}

bool ZembraCommand::isCancellable() const
{
    return true;
}

bool ZembraCommand::modifiesDocument() const
{
    return true;
}

bool ZembraCommand::affectsUndoStack() const
{
    return false;
}

void ZembraCommand::reportRefusal(int status) const
{
    // ZembraThread sets executed_ just before it starts execute. A command whose prepare failed
    // still gets hasFinished with its initial status, which may equal a refusal; the flag keeps
    // that from raising a warning.
    if (status != ZE_REJECTED || !executed_)
        return;
    // The progress text loses its dots for the message: "Undoing..." becomes "Undoing".
    QString operation = description_;
    if (operation.endsWith(QLatin1String("...")))
        operation.chop(3);
    qWarning("%s - refused by the engine (status 1)", description_.toUtf8().constData());
    DocumentHooks::warning(productName(),
                       QCoreApplication::translate("ZembraCommand",
                                                   "<p>The image engine refused this operation:</p>"
                                                   "<p><center>%1</center></p><p>Nothing was changed.</p>",
                                                   "[ov3]")
                           .arg(operation));
}

void ZembraCommand::throwOnEngineError(int status) const
{
    // A refusal returns normally, so the caller's hasFinished carries on.
    reportRefusal(status);
    if (status == ZE_OUT_OF_MEMORY || status == ZE_OUT_OF_MEMORY_FAULT)
        throw Error{status, QCoreApplication::translate("ZembraCommand", "Out of memory",
                                                        "description of Zembra Library error")};
    if (status == ZE_FAULTED)
        throw Error{status, QCoreApplication::translate("ZembraCommand", "Zembra library fault",
                                                        "description of Zembra Library error")};
}
