#include "classification/GlobalClassification.h"

#include "classification/BinFlood.h"
#include "utility/Checkpoint.h"
#include "utility/FreedPages.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace classification {

using ostrel::utility::ColourKey;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

const char* const kHeader = "zembra/include/classification/GlobalClassification";
// Rows per work item of the partition's lookups.
const int kPartitionBandRows = 64;

}  // namespace

GlobalClassification::GlobalClassification() {
    for (int a = 0; a < kLevels; ++a) {
        tables[a].reset();
        results[a] = -1;
        labelCounters[a] = ostrel::watershed::LabelCounter(2147483646, 0);
    }
}

void GlobalClassification::takeFeatures(const FeatureView& f) {
    features.reference(const_cast<FeatureView&>(f));
    clearHashTables();
    for (auto& r : results) r = -1;
}

void GlobalClassification::clearHashTables() {
    for (auto& t : tables) t.reset();
}

bool GlobalClassification::classified() const {
    for (int r : results)
        if (r == -1) return false;
    return true;
}

GlobalClassification::Numbering GlobalClassification::numbering() const {
    Numbering n;
    std::copy(labelCounters, labelCounters + kLevels, n.counters);
    return n;
}

void GlobalClassification::restoreNumbering(const Numbering& n) {
    std::copy(n.counters, n.counters + kLevels, labelCounters);
    for (int32_t& r : results) r = -1;
}

void GlobalClassification::classify(ProgressRange range) {
    if (classified()) return;
    buildHistograms(range.subRange(0.2f));
    floodLevels(threads);
}

namespace {

// The "reports" of a flood that runs beside another stage: they only look
// at the stop flag.
struct StopCheck : ostrel::utility::IiUI {
    const std::atomic<bool>* stop;
    explicit StopCheck(const std::atomic<bool>* s) : stop(s) {}
    void progress(float, const std::string&) override {
        if (stop->load()) throw ostrel::utility::ZeExCancel();
    }
};

}  // namespace

void GlobalClassification::floodLevels(int floodThreads, const std::atomic<bool>* stop) {
    // Each level is linked and flooded by one worker with its own counter,
    // so the labels do not depend on how many threads run. Level 0, by far
    // the largest, is handed out first; a level's graph lives only while
    // that level floods, which keeps the transient memory near that of the
    // largest level alone.
    StopCheck stopCheck(stop);
    dispenser.start(kLevels - 1, [stop](int) {
        if (stop && stop->load()) throw ostrel::utility::ZeExCancel();
    });
    ostrel::utility::runWorkerPool(dispenser, floodThreads, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const int a = kLevels - 1 - item;
            {
                ProgressRange check(stop ? &stopCheck : nullptr, 0.0f, 1.0f, 0.0f);
                const BinGraph graph = buildBinGraph(tables[a], stop ? &check : nullptr);
                BinFlood flood(tables[a], graph, labelCounters[a]);
                ostrel::watershed::watershedInner(flood, check);
                flood.storeLabels();
                results[a] = labelCounters[a].next;
            }
            // Level 0's graph and queue are by far the largest; their pages
            // go back while the refinement may still be allocating.
            if (a == 0) ostrel::utility::returnFreedPages();
        };
    });
}

void GlobalClassification::buildHistograms(ProgressRange range) {
    buildHistogram(tables[0], features, range.subRange(0.5f), dispenser, threads);
    float to = 0.5f;
    for (int L = 0; L + 1 < kLevels; ++L) {
        to += (1.0f - to) * 0.5f;
        subsampleHistogram(tables[L], tables[L + 1], range.subRange(to), dispenser, threads);
    }
    // Nothing looks a key up until a partition, which restores the slots of
    // its own level only.
    for (auto& t : tables) t.releaseSlots();
}

int GlobalClassification::partition(int level, blitz::Array<int32_t, 2> classes, ProgressRange range) {
    level = std::min(kLevels - 1, std::max(0, level));
    HistogramTable& table = tables[level];
    table.restoreSlots(&range);  // before the lookups on all threads
    // The slots of a large level outweigh its bins; nothing looks a key up
    // until the next partition, which restores them.
    struct Release {
        HistogramTable& t;
        ~Release() { t.releaseSlots(); }
    } release{table};
    const PixelBox d = ostrel::utility::intersectBoxes(PixelBox::domainOf(features), PixelBox::domainOf(classes));
    if (d.isEmpty()) return results[level];
    range.report(0.0f, ostrel::utility::checkpointLabel(kHeader, 168, "partition"));

    // Bands of rows look their keys up on all threads; the table is only
    // read there. A value never counted gets -1 and marks its band.
    const int bands = (d.rows() + kPartitionBandRows - 1) / kPartitionBandRows;
    std::vector<unsigned char> missing(std::size_t(bands), 0);
    auto lookUpBand = [&](int b) {
        const int r0 = d.lower[0] + b * kPartitionBandRows;
        const int r1 = std::min(d.upper[0], r0 + kPartitionBandRows - 1);
        const std::ptrdiff_t fStep = features.stride(1), cStep = classes.stride(1);
        for (int r = r0; r <= r1; ++r) {
            const ColourKey* f = &features(r, d.lower[1]);
            int32_t* out = &classes(r, d.lower[1]);
            for (int c = 0; c < d.cols(); ++c, f += fStep, out += cStep) {
                const auto it = table.find(level ? ostrel::utility::shiftKeyBits(*f, level) : *f);
                if (it != table.end()) {
                    *out = it->second.label;
                } else {
                    *out = -1;
                    missing[std::size_t(b)] = 1;
                }
            }
        }
    };
    // Each band handed out hears a cancel; the bar moves in the pass below.
    dispenser.start(bands - 1, [check = range](int item) mutable {
        if (item >= 0 && check.ui) check.check();
    });
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByWorker,
                                   [&] { return lookUpBand; });

    // Uncounted values leave empty bins, created in storage order.
    const float rows = float(d.rows());
    for (int r = d.lower[0]; r <= d.upper[0]; ++r) {
        if ((r & 1023) == 0)
            range.report(float(r - d.lower[0]) / rows, ostrel::utility::checkpointLabel(kHeader, 168, "partition"));
        if (!missing[std::size_t((r - d.lower[0]) / kPartitionBandRows)]) continue;
        for (int c = d.lower[1]; c <= d.upper[1]; ++c)
            table.try_emplace(level ? ostrel::utility::shiftKeyBits(features(r, c), level) : features(r, c),
                              HistogramBin{-1, 0});
    }
    return results[level];
}

}  // namespace classification
