#include "model/ZembraCommand.h"

#include <QCoreApplication>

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

void ZembraCommand::throwOnEngineError(int status)
{
    const char* context = "ZembraCommand";
    const char* disambiguation = "description of Zembra Library error";
    if (status == 3 || status == 8)
        throw Error{status, QCoreApplication::translate(context, "Out of memory", disambiguation)};
    if (status == 5)
        throw Error{status, QCoreApplication::translate(context, "Zembra library fault", disambiguation)};
}
