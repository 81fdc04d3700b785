// The coarse grid of the segmentation refinement: cells of s x s pixels over
// the analysis box, and the bilinear weights that spread cell values back to
// pixels.
#ifndef ZEMBRA_CLASSIFICATION_CELLGRID_H
#define ZEMBRA_CLASSIFICATION_CELLGRID_H

#include "utility/PixelBox.h"

#include <vector>

namespace classification {

// The two cells (along one axis) that a pixel mixes, and the weight of the
// first; the second weighs 1 - weight.
struct CellMix {
    int first;
    int second;
    float weight;
};

class CellGrid {
public:
    // spacing < 1 is taken as 1.
    CellGrid(const ostrel::utility::PixelBox& analysisBox, int spacing);

    const ostrel::utility::PixelBox& cells() const { return cells_; }
    int spacing() const { return s_; }

    // Positions (r, c) of cell (i, j): lower <= (r, c) < upper. Each position
    // stands for the 2 x 2 block (r .. r + 1, c .. c + 1).
    ostrel::utility::Point cellLower(int i, int j) const;
    ostrel::utility::Point cellUpper(int i, int j) const;

    // Cells and weight for pixel index x along `axis` (0 rows, 1 columns),
    // with `correction` subtracted from the weight (the gradient step shifts
    // by half a pixel); the cells are clamped to the grid, the weight is not.
    CellMix mix(int x, int axis, float correction = 0.0f) const;
    // mix() for every index lo..hi of one axis.
    std::vector<CellMix> mixes(int lo, int hi, int axis, float correction = 0.0f) const;

private:
    ostrel::utility::PixelBox box_;
    ostrel::utility::PixelBox cells_;
    int s_;
    float inverse_;
};

}  // namespace classification

#endif
