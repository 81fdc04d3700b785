// The worker of the gradient step: for every 2 x 2 block of the feature image
// in its bands, how well the block fits the modes of the cells around it, as
// an upper (peak) and a lower (valley) log-likelihood.
#ifndef ZEMBRA_CLASSIFICATION_GRADIENTUPDATER_H
#define ZEMBRA_CLASSIFICATION_GRADIENTUPDATER_H

#include "classification/CellGrid.h"
#include "classification/RowBandDispenser.h"
#include "classification/Segmentation.h"

#include <blitz/array.h>

#include <vector>

namespace classification {

typedef blitz::Array<blitz::TinyVector<float, 2>, 2> LikelihoodImage;

class GradientUpdater {
public:
    // Reads the segmentation's features, cellHistograms and modeRecords and
    // writes only the rows of q in the bands it is given. One per thread.
    GradientUpdater(const Segmentation& segmentation, LikelihoodImage q);

    // Fills q over the band's positions.
    void operator()(const RowBand& band);

    // The sums over the six channels of cell histograms `cell` of
    // 1 / a^2 (a: the count of the mode holding the block's range, or the
    // saddle height of the strongest valley it crosses) and of 1 / b^2
    // (b: that mode's count or that valley's count). mn and mx are the
    // block's per-channel minima and maxima. A crossed valley with count 0
    // makes B infinite.
    static void modeLikelihoods(const Segmentation::CellHistograms& cell, const std::vector<ModeRecord>* records,
                                const int mn[6], const int mx[6], float& A, float& B);

private:
    const Segmentation& seg_;
    LikelihoodImage q_;
    CellGrid grid_;
    std::vector<CellMix> columns_;  // per column of q
    int firstColumn_;
};

}  // namespace classification

#endif
