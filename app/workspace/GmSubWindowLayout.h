// The vertical layout of a sub-window: QVBoxLayout whose size hint is at
// least as wide as a remembered minimum (a panel that keeps its width).
// Main thread only.
#ifndef ORVANE_GMSUBWINDOWLAYOUT_H
#define ORVANE_GMSUBWINDOWLAYOUT_H

#include <QVBoxLayout>

class GmSubWindowLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    QSize sizeHint() const override;
    // -1: no minimum.
    int minimumWidthHint() const { return minimumWidthHint_; }
    void setMinimumWidthHint(int width);

private:
    int minimumWidthHint_ = -1;
};

#endif
