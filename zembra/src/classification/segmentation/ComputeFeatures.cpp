#include "classification/Rancour.h"
#include "classification/Segmentation.h"

#include "utility/RowBands.h"
#include "utility/WorkerPool.h"

#include <algorithm>

namespace classification {

using ostrel::utility::PixelBox;

namespace {

// Rows per feature work item: small enough to balance eight threads on a
// small photo; at least the window, so the margin each band quantises
// again stays small.
const int kFeatureBandRows = 32;

// One pass of the feature pool over every item, items handed out
// downwards on `threads`; the starter draws each thread's first item. Every
// draw reports progress (and so may cancel), so that a cancel is answered
// within one item's time at any image size.
template <class Pass>
void runFeaturePass(ostrel::utility::WorkDispenser& dispenser, int threads, const RancourStage& stage, Pass pass,
                    ostrel::utility::ProgressRange range) {
    const int items = stage.itemCount();
    dispenser.start(items - 1, [range, items](int item) mutable {
        if (item >= 0 && range.ui) range.report(float(items - item) / float(items));
    });
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByStarter, [&stage, pass] {
        // Each thread owns its worker and the worker's scratch.
        return [worker = Rancour(stage), pass](int item) mutable { (worker.*pass)(item); };
    });
}

// In bands of rows that hear a cancel; `to` is set only once the copy is whole.
void copyImage(blitz::Array<Segmentation::Rgba, 2>& to, const blitz::Array<Segmentation::Rgba, 2>& from, int threads,
               const ostrel::utility::ProgressRange& range) {
    const PixelBox d = PixelBox::domainOf(from);
    blitz::Array<Segmentation::Rgba, 2> copy(blitz::Range(d.lower[0], d.upper[0]), blitz::Range(d.lower[1], d.upper[1]));
    ostrel::utility::forRowBands(d, threads, range, 0.0f, 0.0f, [&](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const Segmentation::Rgba* s = &from(r, d.lower[1]);
            Segmentation::Rgba* t = &copy(r, d.lower[1]);
            const std::ptrdiff_t step = from.stride(1);
            for (int c = 0; c < d.cols(); ++c, s += step) t[c] = *s;
        }
    });
    to.reference(copy);
}

}  // namespace

void Segmentation::computeFeatures(ostrel::utility::ProgressRange range) {
    if (analysis.featureStage == 2) return;
    // A cancelled run keeps its copy for the next one.
    if (analysis.workingImageReady != 1) {
        copyImage(analysis.workingImage, inputImage, threads, range);
        analysis.workingImageReady = 1;
    }
    const PixelBox d = PixelBox::domainOf(analysis.workingImage);
    FeatureImage f(blitz::Range(d.lower[0], d.upper[0]), blitz::Range(d.lower[1], d.upper[1]));
    {
        RancourStage stage(f, analysis.workingImage, analysis.textureSmoothing, classes.maxColourBits, classes.tPercent,
                           std::max(kFeatureBandRows, analysis.textureSmoothing + 1));
        if (stage.itemCount() > 0) {
            const bool smoothing = stage.smoothing > 0;
            runFeaturePass(analysis.featureDispenser, threads, stage, &Rancour::phase1,
                           range.subRange(smoothing ? 0.5f : 1.0f));
            if (smoothing)
                runFeaturePass(analysis.featureDispenser, threads, stage, &Rancour::phase2, range.subRange(1.0f));
        }
    }
    analysis.workingImage.free();
    analysis.workingImageReady = 0;
    adoptFeatures(f, d);
    classes.globalClassification.takeFeatures(analysis.features);
    analysis.featureStage = 2;
}

}  // namespace classification
