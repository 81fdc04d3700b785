// A call on a thread of its own, which the caller can cancel and wait for
// with a bound: a decode that never returns fails a test, or ends a bench
// run, instead of hanging it. The thread is detached and keeps what it
// shares, so a call still running may outlive its BackgroundCall.
#ifndef ORVANE_TESTS_BACKGROUNDCALL_H
#define ORVANE_TESTS_BACKGROUNDCALL_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

template <typename Result>
class BackgroundCall {
public:
    using Clock = std::chrono::steady_clock;
    // `call` gets the flag cancel() sets.
    explicit BackgroundCall(std::function<Result(const std::atomic<bool>* cancel)> call)
        : state_(std::make_shared<State>())
    {
        std::shared_ptr<State> state = state_;
        std::thread([state, call] {
            Result result = call(&state->cancel);
            std::lock_guard<std::mutex> hold(state->lock);
            state->result = std::move(result);
            state->end = Clock::now();
            state->done = true;
            state->ended.notify_all();
        }).detach();
    }
    void cancel() { state_->cancel = true; }
    // Whether the call returned within `seconds`.
    bool waitFor(double seconds)
    {
        std::unique_lock<std::mutex> hold(state_->lock);
        return state_->ended.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return state_->done; });
    }
    // Once waitFor is true: what the call returned, and when.
    const Result& result() const { return state_->result; }
    Clock::time_point ended() const { return state_->end; }

private:
    struct State {
        std::atomic<bool> cancel{false};
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        Result result{};
        Clock::time_point end;
    };
    std::shared_ptr<State> state_;
};

#endif
