/*
 * Runs queued engine commands one after another, with the main thread driving all steps but
 * execute. Submitting to an idle queue launches at once: prepare runs, the thread starts, and its
 * finished signal leads to finishCurrent, which applies the results, deletes the command and
 * launches the next. A failed prepare goes straight to finishCurrent. An exception in a step marks
 * the engine dead for good; waiting commands are then dropped and new ones refused.
 */
#include "model/ZembraThread.h"

#include "model/ZembraCommand.h"

#include <exception>

namespace {

// Atomic because the progress callback reads it on the command thread.
std::atomic<ZembraThread*> g_thread{nullptr};

QString exceptionText(std::exception_ptr error)
{
    try {
        // Rethrowing recovers the type; ZembraCommand::Error does not derive from std::exception,
        // so it needs its own clause.
        std::rethrow_exception(error);
    } catch (const ZembraCommand::Error& e) {
        return e.text;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

}  // namespace

ZembraThread::ZembraThread(QObject* parent) : QThread(parent)
{
    setObjectName(QStringLiteral("ZembraThread"));
    qRegisterMetaType<ZembraCommand*>("ZembraCommand*");
    g_thread = this;
    previousAppCallback_ = ZeSetAppCallback(&ZembraThread::engineProgressCallback);
    connect(this, &QThread::finished, this, &ZembraThread::commandThreadFinishedSlot);
}

ZembraThread::~ZembraThread()
{
    // Makes the next progress callback answer ZE_CANCELLED, so a running engine call can stop
    // before wait() has to sit through all of it.
    destroying_ = true;
    // Without this, the finished signal could enter finishCurrent and launch another command
    // during destruction.
    disconnect(this, &QThread::finished, this, &ZembraThread::commandThreadFinishedSlot);
    wait();
    // The command dropped below may hold what its step made (an engine to
    // end): the acquire pairs with the step's release, as in finishCurrent.
    stepDone_.load(std::memory_order_acquire);
    ZeSetAppCallback(previousAppCallback_);
    ZembraThread* self = this;
    // Clears the pointer only if it still names this object; a thread registered later stays
    // registered.
    g_thread.compare_exchange_strong(self, nullptr);
    delete current_;
    qDeleteAll(queue_);
}

ZembraThread* ZembraThread::instance()
{
    return g_thread;
}

void ZembraThread::setUndoRefreshFactory(std::function<ZembraCommand*()> factory)
{
    undoRefreshFactory_ = std::move(factory);
}

void ZembraThread::logStep(ZembraCommand* command, const char* step) const
{
    qWarning("%s - %s (%s)", command->description().toUtf8().constData(), step,
             command->argsString().toUtf8().constData());
}

bool ZembraThread::submit(ZembraCommand* command, int forced)
{
    if (!open_) {
        qWarning("Trapped a ZembraCommand being submitted when ZembraThread is closed");
        delete command;
        return false;
    }
    if (engineDead_) {
        // Listeners get the command before it is deleted and must not keep the pointer.
        emit submissionRejectedLibraryDead(command);
        delete command;
        return false;
    }
    if (forced == 1)
        command->setForced(true);
    // With the counter at 4, a modifying command is stamped 5; a non-modifying one submitted next
    // is stamped 5 as well.
    if (command->modifiesDocument())
        ++changeCounter_;
    command->setChangeCountAtSubmit(changeCounter_);
    queue_.append(command);
    // finishing_ covers the stretch of finishCurrent where busy_ is already false but current_ is
    // still in use; a command submitted then only waits in the queue.
    if (!busy_ && !finishing_)
        launchNext();
    return true;
}

void ZembraThread::launchNext()
{
    busy_ = true;
    // A cancel request applies to one command and must not carry over to the next.
    cancelling_ = false;
    current_ = queue_.takeFirst();
    emit stateChanged();
    launchedSlot();
}

void ZembraThread::launchedSlot()
{
    ZembraCommand* command = current_;
    stepFailed_ = false;
    stepError_.clear();
    threadStarted_ = false;
    logStep(command, "prepare");
    bool prepared = false;
    try {
        prepared = command->prepare();
    } catch (...) {
        stepFailed_ = true;
        stepError_ = exceptionText(std::current_exception());
        qWarning("%s - exception in prepare: %s", command->description().toUtf8().constData(),
                 stepError_.toUtf8().constData());
    }
    if (prepared) {
        command->executed_ = true;
        logStep(command, "execute");
        // Set before start() because commandThreadFinishedSlot ignores a finished signal while
        // this is false.
        threadStarted_ = true;
        start(open_ ? QThread::LowPriority : QThread::HighPriority);
        emit commandStarted(command);
        return;
    }
    // Declining without an exception is an ordinary outcome: the engine stays alive and
    // hasFinished is still called.
    if (!stepFailed_)
        qWarning("%s - prepare failed", command->description().toUtf8().constData());
    finishCurrent();
}

void ZembraThread::run()
{
    ZembraCommand* command = current_;
    // An exception leaving run() would terminate the program, so it is stored for the main thread
    // to handle.
    try {
        command->execute();
    } catch (...) {
        stepFailed_ = true;
        stepError_ = exceptionText(std::current_exception());
    }
    stepDone_.store(true, std::memory_order_release);
}

void ZembraThread::commandThreadFinishedSlot()
{
    // The signal is delivered through the main thread's event loop, so it is checked against the
    // present state before anything is finished.
    if (!current_ || !threadStarted_)
        return;
    finishCurrent();
}

void ZembraThread::finishCurrent()
{
    ZembraCommand* command = current_;
    finishing_ = true;
    if (threadStarted_) {
        // finished is emitted shortly before the thread has really ended; waiting here lets the
        // next start() take effect, since start() does nothing on a running thread.
        wait();
        stepDone_.load(std::memory_order_acquire);
    }
    threadStarted_ = false;
    if (stepFailed_)
        qWarning("%s - exception: %s", command->description().toUtf8().constData(),
                 stepError_.toUtf8().constData());
    logStep(command, "hasFinished");
    // Sent before the results reach the model. The pointer is valid only until the delete below,
    // so a queued receiver must not use it.
    emit commandFinished(command);
    if (stepFailed_) {
        // A step threw: the command's results cannot be trusted, so they are
        // not applied; the engine is treated as broken.
        engineFailed(command, stepError_);
    } else {
        try {
            command->hasFinished();
        } catch (...) {
            const QString text = exceptionText(std::current_exception());
            if (!engineDead_)
                qWarning("%s - hasFinished failed: %s", command->description().toUtf8().constData(),
                         text.toUtf8().constData());
            engineFailed(command, text);
        }
    }
    busy_ = false;
    // Runs while finishing_ is still set, so a submit made during the refresh cannot start the
    // thread alongside it.
    if (command->affectsUndoStack())
        refreshUndoCounts();
    delete command;
    current_ = nullptr;
    finishing_ = false;
    emit stateChanged();
    if (queue_.isEmpty()) {
        if (open_)
            emit queueEmptied();
        else
            emit closureComplete();
    } else if (!busy_) {
        launchNext();
    }
}

void ZembraThread::engineFailed(ZembraCommand* command, const QString& message)
{
    // Set first: it makes the cancel below override the cancellable and forced flags, and makes
    // submit refuse whatever a deadLibrary listener sends.
    engineDead_ = true;
    emit deadLibrary(command->description(), message);
    cancelCommandsSlot();
}

void ZembraThread::refreshUndoCounts()
{
    if (!undoRefreshFactory_)
        return;
    ZembraCommand* refresh = nullptr;
    try {
        refresh = undoRefreshFactory_();
        // execute runs on the main thread here, which works because the command thread has ended
        // and no other command has been launched.
        if (refresh && refresh->prepare()) {
            refresh->execute();
            refresh->hasFinished();
        }
    } catch (...) {
        const QString text = exceptionText(std::current_exception());
        qWarning("Undo count refresh failed: %s", text.toUtf8().constData());
        // Skipped when the engine is already dead, so the failure is not announced twice.
        if (refresh && !engineDead_)
            engineFailed(refresh, text);
    }
    delete refresh;
}

void ZembraThread::cancelCommandsSlot()
{
    if (current_)
        cancelCommand(current_);
    // Going backwards keeps the remaining indexes valid: removing entry 2 leaves entries 0 and 1
    // in place.
    for (int i = queue_.size() - 1; i >= 0; --i) {
        ZembraCommand* command = queue_.at(i);
        if (engineDead_ || (command->isCancellable() && !command->isForced())) {
            queue_.removeAt(i);
            discardCommand(command);
        }
    }
    emit stateChanged();
}

void ZembraThread::cancelCommand(ZembraCommand* command)
{
    if (!command || !(engineDead_ || (command->isCancellable() && !command->isForced())))
        return;
    // A running command is only flagged; it stops when the engine next reports progress and is
    // deleted in finishCurrent.
    if (command == current_) {
        emit commandCancelling(command);
        cancelling_ = true;
        logStep(command, "cancelling");
        return;
    }
    const int at = queue_.indexOf(command);
    if (at >= 0) {
        queue_.removeAt(at);
        discardCommand(command);
    }
}

void ZembraThread::discardCommand(ZembraCommand* command)
{
    emit commandDiscarded(command);
    logStep(command, "discarded");
    // The command gets its own hook after the listeners and just before deletion, its last chance
    // to release what it holds.
    command->discarded();
    delete command;
}

bool ZembraThread::canCancel() const
{
    // A running command that cannot be cancelled decides the answer, even with others waiting.
    if (current_ && !engineDead_ && (!current_->isCancellable() || current_->isForced()))
        return false;
    if (!queue_.isEmpty())
        return true;
    return busy_ && !cancelling_;
}

int ZembraThread::engineProgressCallback(int percent, void* user)
{
    ZembraThread* thread = g_thread;
    if (!thread)
        return 0;
    // Only the low byte is passed on: 356 (0x164) arrives as 100.
    emit thread->commandProgress(percent & 0xFF, user);
    return (thread->destroying_ || thread->cancelling_) ? ZE_CANCELLED : ZE_OK;
}
