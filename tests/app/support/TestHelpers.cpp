#include "TestHelpers.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/ZembraThread.h"
#include "product/AppLogger.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>

bool waitIdle(ZembraThread* thread, int timeoutMs)
{
    // While a command runs or waits, a stateChanged is still to come: the
    // running command's finish, or the launch of the next.
    QSignalSpy changed(thread, &ZembraThread::stateChanged);
    const QDeadlineTimer deadline(timeoutMs);
    while (thread->isBusy() || !thread->isQueueEmpty()) {
        if (deadline.hasExpired() || !changed.wait(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

ZeStatus statusAt(const GmModel* model, int x, int y)
{
    return model->statusArray()->statusImage().constScanLine(y)[x];
}

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString logText(const AppLogger& logger)
{
    return fileText(logger.filePath());
}
