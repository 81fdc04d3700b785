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
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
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
