/*
 * Counts the commands the engine finishes from construction on and, between show and end, presents
 * them as the window's busy state. Ending is final: a later show, or its timer, does nothing.
 */
#include "files/EngineWorkWatch.h"

#include "files/FileHandlerWindow.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"

#include <QTimer>

#include <algorithm>
#include <utility>

EngineWorkWatch::EngineWorkWatch(FileHandlerWindow* window, const QString& text, std::function<bool()> saveShown,
                                 std::function<void()> step, QObject* parent)
    : QObject(parent), window_(window), text_(text), saveShown_(std::move(saveShown)), step_(std::move(step))
{
    if (ZembraThread* thread = ZembraThread::instance())
        counting_ = connect(thread, &ZembraThread::commandFinished, this, [this] {
            // Counted first, so that a step_ calling showShare includes this command.
            ++done_;
            if (step_)
                step_();
        });
}

void EngineWorkWatch::show(int delayMs)
{
    auto shown = [this] {
        if (ended_ || shown_ || !window_ || saveShown_())
            return;
        // Set before step_ runs, since showShare ignores calls until then.
        shown_ = true;
        window_->beginSaveBusy(text_);
        if (step_)
            step_();
    };
    if (delayMs <= 0)
        shown();
    else
        QTimer::singleShot(delayMs, this, shown);
}

void EngineWorkWatch::showShare(int left)
{
    // With 3 done and 1 left the bar stands at 75; the max avoids dividing by zero when both are
    // 0.
    if (shown_ && window_ && !saveShown_())
        window_->setSaveProgress(done_ * 100 / std::max(1, done_ + left));
}

void EngineWorkWatch::end(const QString& text)
{
    if (ended_)
        return;
    ended_ = true;
    disconnect(counting_);
    if (shown_ && window_ && !saveShown_())
        window_->endSaveBusy(text);
    shown_ = false;
}
