// A mask that a command owns: a deep copy of an 8-bit indexed mask image
// (offset = its place in the working image) and the engine's selection
// record over the copy. The engine reads the copy on the command thread, so
// a target deleted or reshaped meanwhile cannot touch it. Not copyable: the
// record points into the copy.
#ifndef ORVANE_ZEMASKCOPY_H
#define ORVANE_ZEMASKCOPY_H

#include <QImage>

#include "zembra.h"

class ZeMaskCopy {
public:
    ZeMaskCopy();
    // A null or empty image gives the empty selection (width and height 0).
    explicit ZeMaskCopy(const QImage& mask);
    ZeMaskCopy(const ZeMaskCopy&) = delete;
    ZeMaskCopy& operator=(const ZeMaskCopy&) = delete;

    // Replaces the copy; the selection follows.
    void assign(const QImage& mask);
    bool isEmpty() const { return selection_.width <= 0 || selection_.height <= 0; }
    const ZeSelection& selection() const { return selection_; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
    ZeSelection selection_;
};

#endif
