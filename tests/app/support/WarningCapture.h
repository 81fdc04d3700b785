// Collects the toolkit warnings written while it lives (the command thread's
// log lines are warnings), on any thread.
#ifndef ORVANE_WARNINGCAPTURE_H
#define ORVANE_WARNINGCAPTURE_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Use one at a time: active() holds a single pointer, and the destructor sets it to null, not to
// an earlier capture.
class WarningCapture {
public:
    // The handler goes in before active() is set, so it must cope with a null capture.
    WarningCapture() : previous_(qInstallMessageHandler(&WarningCapture::handler)) { active() = this; }
    ~WarningCapture()
    {
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static WarningCapture*& active()
    {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Other message types are dropped, not passed to previous_, while this handler is
        // installed.
        WarningCapture* capture = active();
        if (capture && type == QtWarningMsg) {
            QMutexLocker lock(&capture->mutex_);
            capture->lines_.append(message);
        }
    }

    QtMessageHandler previous_;
    mutable QMutex mutex_;
    QStringList lines_;
};

#endif
