#include "utility/BackgroundTask.h"

#include "utility/Threads.h"

#include <utility>

namespace ostrel {
namespace utility {

BackgroundTask::BackgroundTask(std::function<void()> task) : task_(std::move(task)) {
    try {
        thread_ = boost::thread(workerThreadAttributes(), [this] { run(); });
    } catch (...) {
        // No thread: the work is done now, its failure kept like a thread's.
        run();
    }
}

BackgroundTask::~BackgroundTask() {
    try {
        join();
    } catch (...) {
        // join() only fails on an interrupted caller; the thread still ends.
    }
}

void BackgroundTask::run() {
    try {
        task_();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void BackgroundTask::join() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundTask::rethrow() {
    join();
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace utility
}  // namespace ostrel
