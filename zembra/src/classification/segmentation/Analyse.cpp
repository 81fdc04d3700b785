// The Analyse Image pipeline of one segmentation: features, classification,
// refinement, label refinement, masking and partition, each stage skipping
// itself when its inputs and settings did not change.
#include "classification/Segmentation.h"

#include "utility/BackgroundTask.h"
#include "utility/FreedPages.h"

#include <atomic>
#include <exception>
#include <optional>

namespace classification {

void Segmentation::analyse(const blitz::Array<unsigned char, 2>* mask, ostrel::utility::ProgressRange range) {
    computeFeatures(range.subRange(0.1f));
    // The level floods read only the classification's tables and write
    // only their labels, which nothing before the partition reads: they run
    // beside the refinement and are joined before the partition. A failure
    // of either is raised after both have ended, the flood's first (it
    // would have come first in a sequential run). One flood thread: it
    // leaves the cores to the refinement's pools, and one level's graph at
    // a time in one heap keeps the memory of both stages down. When the
    // refinement fails or is cancelled, the floods are told to stop, so the
    // call does not wait for them.
    GlobalClassification& global = classes.globalClassification;
    ostrel::utility::ProgressRange classifyRange = range.subRange(0.3f);
    std::atomic<bool> stopFlood{false};
    std::optional<ostrel::utility::BackgroundTask> flood;
    if (!global.classified()) {
        global.threads = threads;
        global.buildHistograms(classifyRange.subRange(0.2f));
        // With one worker thread the engine runs on one thread: in order.
        if (threads > 1)
            flood.emplace([this, &stopFlood] { classes.globalClassification.floodLevels(1, &stopFlood); });
        else
            global.floodLevels(1);
    }
    std::exception_ptr failure;
    try {
        refineSegmentation(range.subRange(0.88f));
        refineLabels(range.subRange(0.9f));
    } catch (...) {
        failure = std::current_exception();
        stopFlood = true;
    }
    if (flood) {
        try {
            flood->rethrow();
        } catch (const ostrel::utility::ZeExCancel&) {
            // The floods hear nothing but the stop, which only a failure sets.
            if (!failure) throw;
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (mask && analysis.regionLabelsInBox.size() != 0) {
        ostrel::utility::PixelBox box = ostrel::utility::PixelBox::domainOf(analysis.regionLabelsInBox);
        box.intersect(ostrel::utility::PixelBox::domainOf(*mask));
        for (int r = box.lower[0]; r <= box.upper[0]; ++r) {
            if ((r & 63) == 0) range.check();
            for (int c = box.lower[1]; c <= box.upper[1]; ++c)
                if ((*mask)(r, c) == 0) analysis.regionLabelsInBox(r, c) = -1;
        }
    }
    partition(range.subRange(1.0f));
}

void Segmentation::storeAnalysisParams(const AnalysisParams& p) {
    for (auto& stored : analysis.storedParams) stored = p;
}

bool Segmentation::refineSegmentation(ostrel::utility::ProgressRange range) {
    bool anyChannel = false;
    for (unsigned char enabled : analysis.channelEnabled) anyChannel = anyChannel || enabled;
    if (!anyChannel) {
        range.report(1.0f);
        return false;
    }
    try {
        // The pages the pools' threads freed go back after every step that
        // ran one, before the next step allocates.
        bool forced = runHistogramUpdater(range.subRange(1.0f / 7));
        ostrel::utility::returnFreedPages();
        forced = runWatershedFirst(forced, range.subRange(2.0f / 7)) || forced;
        ostrel::utility::returnFreedPages();
        forced = runGradientUpdaters(forced, range.subRange(3.0f / 7)) || forced;
        ostrel::utility::returnFreedPages();
        forced = pixelStatistics(forced, range.subRange(3.1f / 7)) || forced;
        ostrel::utility::returnFreedPages();
        forced = finalWatershed(forced, range.subRange(1.0f)) || forced;
        storeAnalysisParams(analysis.analysisSettings);
        return forced;
    } catch (...) {
        // The next run recomputes every step.
        storeAnalysisParams(AnalysisParams());
        throw;
    }
}

}  // namespace classification
