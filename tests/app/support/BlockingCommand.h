// An engine command that waits in its execute step until the test releases
// it, so a test can look at the window while work is queued or running.
#ifndef ORVANE_BLOCKINGCOMMAND_H
#define ORVANE_BLOCKINGCOMMAND_H

#include "model/GmModel.h"
#include "model/ZembraCommand.h"

#include <condition_variable>
#include <mutex>

class CommandGate {
public:
    // A test that fails before it releases the gate must end, not leave
    // the engine thread waiting on a gate that is gone: open it, and wait
    // until every waiter has left it.
    ~CommandGate()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
        left_.wait(lock, [this] { return waiting_ == 0; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        opened_.wait(lock, [this] { return open_; });
        if (--waiting_ == 0)
            left_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_, left_;
    bool open_ = false;
    int waiting_ = 0;
};

class BlockingCommand : public ZembraCommand {
public:
    BlockingCommand(CommandGate* gate, const QString& description, bool modifies = false)
        : ZembraCommand(GmModel::instance(), description), gate_(gate), modifies_(modifies)
    {
    }
    void execute() override
    {
        if (gate_)
            gate_->wait();
    }
    bool modifiesDocument() const override { return modifies_; }
    bool isCancellable() const override { return false; }

private:
    CommandGate* gate_;
    bool modifies_;
};

#endif
