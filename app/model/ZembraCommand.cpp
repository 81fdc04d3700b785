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
    if (status == 3 || status == 8)
        throw Error{status, QCoreApplication::translate("ZembraCommand", "Out of memory",
                                                        "description of Zembra Library error")};
    if (status == 5)
        throw Error{status, QCoreApplication::translate("ZembraCommand", "Zembra library fault",
                                                        "description of Zembra Library error")};
}
