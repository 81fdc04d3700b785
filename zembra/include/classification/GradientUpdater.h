// The worker of the gradient step: for every 2 x 2 block of the feature image
// in its bands, how well the block fits the modes of the cells around it, as
// an upper (peak) and a lower (valley) log-likelihood.
#ifndef ZEMBRA_CLASSIFICATION_GRADIENTUPDATER_H
#define ZEMBRA_CLASSIFICATION_GRADIENTUPDATER_H

#include "classification/CellGrid.h"
#include "classification/ModeTable.h"
#include "classification/RowBandDispenser.h"
#include "classification/Segmentation.h"

#include <blitz/array.h>

#include <vector>

namespace classification {

typedef blitz::Array<blitz::TinyVector<float, 2>, 2> LikelihoodImage;

class GradientUpdater {
public:
    // Reads the segmentation's features, cellHistograms and modeRecords and
    // through `modes`, and writes only the rows of q in the bands it is
    // given. One per thread.
    GradientUpdater(const Segmentation& segmentation, const ModeTable& modes, LikelihoodImage q);

    // Fills q over the band's positions.
    void operator()(const RowBand& band);

private:
    const Segmentation& seg_;
    const ModeTable& modes_;
    LikelihoodImage q_;
    CellGrid grid_;
    std::vector<CellMix> columns_;  // per column of q
    int firstColumn_;
};

}  // namespace classification

#endif
