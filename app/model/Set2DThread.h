// The highlight by a pair of channels of one family: a pixel is selected
// when the set image's pixel (horizontal value, vertical value) has index 1.
// The caller sets the set and the channels while the thread is idle (see
// HighlightThread).
#ifndef ORVANE_SET2DTHREAD_H
#define ORVANE_SET2DTHREAD_H

#include <QImage>

#include "colourSpace.h"
#include "model/HighlightThread.h"

class Set2DThread : public HighlightThread {
public:
    Set2DThread();
    ~Set2DThread() override;

    // set: 256 x 256, any format (read by pixel index; 1 selects).
    void setSelection(const QImage& set, Ot::colour::channel horizontal, Ot::colour::channel vertical);
    const QImage& set() const { return set_; }

protected:
    void run() override;

private:
    template <int Horizontal, int Vertical>
    void visitPair();

    QImage set_;
    Ot::colour::channel horizontal_ = Ot::colour::hue;
    Ot::colour::channel vertical_ = Ot::colour::lightness;
};

#endif
