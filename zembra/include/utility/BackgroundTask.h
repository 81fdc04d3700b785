// One function run on a thread of its own while the calling thread goes on
// with other work, for a stage whose inputs and outputs no other stage of
// that time touches.
#ifndef ZEMBRA_UTILITY_BACKGROUNDTASK_H
#define ZEMBRA_UTILITY_BACKGROUNDTASK_H

#include <boost/thread/thread.hpp>

#include <exception>
#include <functional>

namespace ostrel {
namespace utility {

// Created, joined and destroyed on one calling thread. The function's
// exception (if any) is kept and raised by rethrow() after the join, so the
// caller decides the order in which failures are raised. When no thread can
// be started the function runs at once on the calling thread.
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<void()> task);
    // Joins when still running: a task never outlives its caller's frame.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Waits for the function to end.
    void join();
    // join(), then raises the function's exception if it raised one.
    void rethrow();

private:
    void run();

    std::function<void()> task_;
    std::exception_ptr failure_;
    boost::thread thread_;
};

}  // namespace utility
}  // namespace ostrel

#endif
