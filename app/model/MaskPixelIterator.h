// A row-major walk over a rectangle: x to the right, then the next row from
// the left edge. With a mask (8-bit indexes, its pixel (0, 0) at maskOrigin,
// by default the rectangle's top-left corner) positions whose mask index is
// 0, or that lie outside the mask, are skipped.
// The colour counts and the highlight threads walk patches with it; it
// copies nothing and reads the mask only. Any thread.
#ifndef ORVANE_MASKPIXELITERATOR_H
#define ORVANE_MASKPIXELITERATOR_H

#include <QImage>
#include <QRect>

class MaskPixelIterator {
public:
    // The mask must be Format_Indexed8 (or null).
    MaskPixelIterator(const QRect& rect, const QImage* mask)
        : MaskPixelIterator(rect, mask, rect.topLeft())
    {
    }
    MaskPixelIterator(const QRect& rect, const QImage* mask, const QPoint& maskOrigin)
        : rect_(rect), mask_(mask && !mask->isNull() ? mask : nullptr), origin_(maskOrigin)
    {
        x_ = rect_.left();
        y_ = rect_.isEmpty() ? rect_.bottom() + 1 : rect_.top();
        if (!atEnd() && !inside())
            next();
    }

    bool atEnd() const { return y_ > rect_.bottom(); }
    int x() const { return x_; }
    int y() const { return y_; }

    void next()
    {
        do {
            if (++x_ > rect_.right()) {
                x_ = rect_.left();
                ++y_;
            }
        } while (!atEnd() && !inside());
    }

private:
    bool inside() const
    {
        if (!mask_)
            return true;
        const int mx = x_ - origin_.x(), my = y_ - origin_.y();
        return mx >= 0 && my >= 0 && mx < mask_->width() && my < mask_->height() &&
               mask_->constScanLine(my)[mx] != 0;
    }

    QRect rect_;
    const QImage* mask_;
    QPoint origin_;
    int x_ = 0;
    int y_ = 0;
};

#endif
