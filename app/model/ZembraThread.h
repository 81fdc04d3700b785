// The one engine command thread: a first-in, first-out queue of engine
// commands, run one at a time (prepare and hasFinished on the main thread,
// execute on this thread).
//
// Thread use: everything here runs on the main thread except run() and
// engineProgressCallback(), which run on the command thread; the only signal
// emitted from the command thread is commandProgress (connect it queued).
#ifndef ORVANE_ZEMBRATHREAD_H
#define ORVANE_ZEMBRATHREAD_H

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

#include "zembra.h"

class ZembraCommand;

class ZembraThread : public QThread {
    Q_OBJECT
public:
    // Registers itself as the process-wide engine thread and binds
    // engineProgressCallback as the engine's application callback.
    explicit ZembraThread(QObject* parent = nullptr);
    // Asks a running command to stop, waits for it, and deletes every
    // command still held without running it.
    ~ZembraThread() override;

    // The process-wide thread, or null.
    static ZembraThread* instance();

    // Takes ownership of the command. Returns false when it is refused
    // (queue closed or engine dead); a refused command is deleted here.
    bool submit(ZembraCommand* command, int forced = 0);

    // Cancels the command when it runs, or discards it when queued, unless
    // it is not cancellable or forced while the engine lives.
    void cancelCommand(ZembraCommand* command);
    bool canCancel() const;

    bool isOpen() const { return open_; }
    // Closing refuses new submissions; queued commands still run, at high
    // priority, and closureComplete replaces queueEmptied.
    void setOpen(bool open) { open_ = open; }
    int changeCounter() const { return changeCounter_; }
    bool isEngineDead() const { return engineDead_; }
    bool isBusy() const { return busy_; }
    bool isQueueEmpty() const { return queue_.isEmpty(); }
    ZembraCommand* currentCommand() const { return current_; }
    // Commands of class T running (or finishing) and waiting.
    template <class T>
    int countQueued() const
    {
        int n = dynamic_cast<T*>(current_) ? 1 : 0;
        for (ZembraCommand* command : queue_)
            if (dynamic_cast<T*>(command))
                ++n;
        return n;
    }

    // Builds the command that refreshes the model's undo and redo counts
    // after a command that affects the undo stack; run synchronously on the
    // main thread, never queued. May return null.
    void setUndoRefreshFactory(std::function<ZembraCommand*()> factory);

    // The engine's progress function: emits commandProgress (low 8 bits of
    // percent) and answers 2 while cancelling or destroying, else 0.
    static int engineProgressCallback(int percent, void* user);

public slots:
    void cancelCommandsSlot();

signals:
    void commandStarted(ZembraCommand* command);
    void commandFinished(ZembraCommand* command);
    void commandCancelling(ZembraCommand* command);
    void commandDiscarded(ZembraCommand* command);
    void commandProgress(int percent, void* user);
    void stateChanged();
    void closureComplete();
    void queueEmptied();
    void deadLibrary(QString description, QString message);
    void submissionRejectedLibraryDead(ZembraCommand* command);

protected:
    void run() override;

private slots:
    void commandThreadFinishedSlot();

private:
    void launchNext();
    void launchedSlot();
    void finishCurrent();
    void discardCommand(ZembraCommand* command);
    void engineFailed(ZembraCommand* command, const QString& message);
    void refreshUndoCounts();
    void logStep(ZembraCommand* command, const char* step) const;

    bool open_ = true;
    bool busy_ = false;
    bool finishing_ = false;
    std::atomic<bool> cancelling_{false};
    std::atomic<bool> destroying_{false};
    ZembraCommand* current_ = nullptr;
    QList<ZembraCommand*> queue_;
    int changeCounter_ = 0;
    bool engineDead_ = false;
    bool threadStarted_ = false;
    // An exception caught in a step of the current command; written by the
    // command thread before it ends, read after wait().
    bool stepFailed_ = false;
    // Released by run() as its last step, acquired after wait(): the
    // command's results are handed over in a way the thread checker sees
    // (the toolkit's own hand-over in wait() is not instrumented).
    std::atomic<bool> stepDone_{false};
    QString stepError_;
    std::function<ZembraCommand*()> undoRefreshFactory_;
    ZeProgressCallback previousAppCallback_ = nullptr;
};

#endif
