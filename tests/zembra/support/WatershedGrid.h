// A small framed grid for the pixel flood tests.
#ifndef TESTS_ZEMBRA_WATERSHEDGRID_H
#define TESTS_ZEMBRA_WATERSHEDGRID_H

#include "watershed/PixelGraph.h"

namespace ostrel {
namespace watershed {
namespace testing {

typedef blitz::TinyVector<unsigned char, 3> Rec;

// A rows x cols grid whose outer ring is labelled `frame` (the wall that
// stops the pixel floods) and whose inside is unlabelled.
struct Grid {
    LevelImage values;
    LabelImage labels;
    Grid(int rows, int cols, int seedKey, int height, int frame = -2) : values(rows, cols), labels(rows, cols) {
        values = Rec(seedKey, height, 0);
        labels = frame;
        labels(blitz::Range(1, rows - 2), blitz::Range(1, cols - 2)) = -1;
    }
    // Blitz++ subarrays keep the parent's base; the flood needs the view in
    // the coordinates of the label image.
    LevelImage inside() {
        LevelImage v = values(blitz::Range(1, values.rows() - 2), blitz::Range(1, values.cols() - 2));
        v.reindexSelf(blitz::TinyVector<int, 2>(1, 1));
        return v;
    }
};

}  // namespace testing
}  // namespace watershed
}  // namespace ostrel

#endif
