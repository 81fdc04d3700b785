// The highlight by one channel: a pixel is selected when the flag of its
// channel value is set. The caller sets the set and the channel while the
// thread is idle (see HighlightThread).
#ifndef ORVANE_SET1DTHREAD_H
#define ORVANE_SET1DTHREAD_H

#include <vector>

#include "colourSpace.h"
#include "model/HighlightThread.h"

class Set1DThread : public HighlightThread {
public:
    Set1DThread();
    ~Set1DThread() override;

    // 256 flags by channel value; a shorter set counts as false beyond its end.
    void setSelection(const std::vector<bool>& set, Ot::colour::channel channel);
    const std::vector<bool>& set() const { return set_; }
    Ot::colour::channel channel() const { return channel_; }

protected:
    void run() override;

private:
    template <int Channel>
    void visitChannel();

    std::vector<bool> set_;
    Ot::colour::channel channel_ = Ot::colour::hue;
};

#endif
