// First watershed of the cell histograms: the modes of every histogram and
// the valley that separates each most strongly.
#include "classification/Segmentation.h"

#include "utility/WorkerPool.h"

#include <algorithm>
#include <limits>

namespace classification {

using ostrel::utility::ProgressRange;

namespace {

// saddle / valley as a float; a zero valley is infinite (0 / 0 is NaN and
// never wins a comparison), computed without dividing by zero.
float separation(const ModeRecord& r) {
    if (r.valleyCount == 0)
        return r.saddleHeight > 0   ? std::numeric_limits<float>::infinity()
               : r.saddleHeight < 0 ? -std::numeric_limits<float>::infinity()
                                    : std::numeric_limits<float>::quiet_NaN();
    return float(r.saddleHeight) / float(r.valleyCount);
}

inline int32_t binAt(const Histogram1D& h, int b) {
    return (b >= h.bins.lbound(0) && b <= h.bins.ubound(0)) ? h.bins(b) : 0;
}

// Calls emit(peak bin, valley bin) for every mode of h in bin order, the
// last one with valley -1.
template <class Emit>
void scanModes(const Histogram1D& h, float ratio, Emit emit) {
    const int first = h.bins.lbound(0), last = h.bins.ubound(0);
    if (first > last) {
        emit(0, -1);
        return;
    }
    int peak = first;
    int valley = -1;
    bool descending = false;
    const int32_t* v = h.bins.data() - first;
    for (int b = first + 1; b <= last; ++b) {
        if (!descending) {
            if (v[b] > v[peak])
                peak = b;
            else if (float(v[peak]) > float(v[b]) * ratio) {
                valley = b;
                descending = true;
            }
        } else {
            if (v[valley] > v[b]) {
                valley = b;
            } else if (float(v[b]) > float(v[valley]) * ratio) {
                emit(peak, valley);
                peak = b;
                descending = false;
            }
        }
    }
    emit(peak, -1);
}

}  // namespace

bool Segmentation::runWatershedFirst(bool forced, ProgressRange range) {
    // The channels are independent (each writes its own records and its own
    // histograms' record fields), so they run on the pool's threads and the
    // result is the same for any thread count. A channel's share of the
    // range is reported when it is handed out, under the pool's mutex.
    const float from = (1.0f - range.position) * range.start + range.position * range.end;
    ProgressRange whole(range.ui, from, range.end, 0.0f);
    const auto channelEnd = [](int k) { return float(k * 0.16666666666666666 + 0.16499999999999998); };
    const int poolThreads = std::min(6, threads);
    bool outdated[6];
    for (int k = 0; k < 6; ++k) outdated[k] = forced || !(analysis.storedParams[k].featureTol == analysis.analysisSettings.featureTol);

    // The records are counted on the workers but allocated here, old ones
    // freed first: they stay in the calling thread's heap, where the next
    // run frees and takes them again, instead of spreading over the heaps
    // of whichever workers ran.
    std::size_t totals[6] = {0, 0, 0, 0, 0, 0};
    analysis.histogramPool.start(5);
    ostrel::utility::runWorkerPool(analysis.histogramPool, poolThreads, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            if (outdated[5 - item]) totals[5 - item] = countModeRecords(5 - item);
        };
    });
    for (int k = 0; k < 6; ++k)
        if (outdated[k]) std::vector<ModeRecord>().swap(analysis.modeRecords[k]);
    for (int k = 0; k < 6; ++k)
        if (outdated[k]) analysis.modeRecords[k].reserve(totals[k]);

    analysis.histogramPool.start(5, [whole, channelEnd](int item) mutable {
        if (item >= 0 && item < 5 && whole.ui) whole.report(channelEnd(4 - item));
    });
    bool changed[6] = {false, false, false, false, false, false};
    ostrel::utility::runWorkerPool(analysis.histogramPool, poolThreads, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const int k = 5 - item;
            changed[k] = watershedFirst(forced, k, ProgressRange());
        };
    });
    range.report(channelEnd(5));
    return std::find(changed, changed + 6, true) != changed + 6;
}

std::size_t Segmentation::countModeRecords(int k) const {
    const float ratio = analysis.analysisSettings.featureTol;
    std::size_t total = 1;  // the sentinel
    for (int i = analysis.cellHistograms.lbound(0); i <= analysis.cellHistograms.ubound(0); ++i)
        for (int j = analysis.cellHistograms.lbound(1); j <= analysis.cellHistograms.ubound(1); ++j)
            scanModes(analysis.cellHistograms(i, j)[k], ratio, [&total](int, int) { ++total; });
    return total;
}

bool Segmentation::watershedFirst(bool forced, int k, ProgressRange range) {
    // NaN never equals itself, so a NaN tolerance always recomputes.
    if (!forced && analysis.storedParams[k].featureTol == analysis.analysisSettings.featureTol) return false;

    // Exactly as many records as the cells give, so the records never hold
    // the spare half of a grown vector; an empty vector of that capacity
    // (runWatershedFirst's) is used as it is.
    const float ratio = analysis.analysisSettings.featureTol;
    const std::size_t total = countModeRecords(k);
    std::vector<ModeRecord>& records = analysis.modeRecords[k];
    if (!records.empty() || records.capacity() != total) {
        std::vector<ModeRecord>().swap(records);
        records.reserve(total);
    }
    ModeRecord sentinel;
    sentinel.peakBin = 0;
    sentinel.peakCount = analysis.unitHistogram.bins(0);
    sentinel.valleyBin = -1;
    sentinel.histogram = &analysis.unitHistogram;
    records.push_back(sentinel);
    range.report(0.25f, "zembra/include/classification/Segmentation: 1371:\n(before [Watershed first]): ");

    for (int i = analysis.cellHistograms.lbound(0); i <= analysis.cellHistograms.ubound(0); ++i)
        for (int j = analysis.cellHistograms.lbound(1); j <= analysis.cellHistograms.ubound(1); ++j) {
            Histogram1D& h = analysis.cellHistograms(i, j)[k];
            h.firstRecord = int32_t(records.size());
            findModes(h, records, ratio);
            h.endRecord = int32_t(records.size());
            for (size_t r = size_t(h.firstRecord); r < records.size(); ++r) {
                records[r].histogram = &h;
                records[r].peakCount = binAt(h, records[r].peakBin);
            }
        }
    range.report(0.5f);

    for (ModeRecord& r : records) {
        if (r.valleyBin == -1) {
            r.valleyBin = 256;
            r.valleyCount = 0;
        } else {
            r.valleyCount = binAt(*r.histogram, r.valleyBin);
        }
    }
    range.report(0.75f);

    for (int i = analysis.cellHistograms.lbound(0); i <= analysis.cellHistograms.ubound(0); ++i)
        for (int j = analysis.cellHistograms.lbound(1); j <= analysis.cellHistograms.ubound(1); ++j)
            rankValleys(analysis.cellHistograms(i, j)[k], records);
    range.report(1.0f);
    return true;
}

void Segmentation::findModes(const Histogram1D& h, std::vector<ModeRecord>& records, float ratio) {
    scanModes(h, ratio, [&records](int peak, int valley) {
        ModeRecord m;
        m.peakBin = peak;
        m.valleyBin = valley;
        records.push_back(m);
    });
}

void Segmentation::rankValleys(Histogram1D& h, std::vector<ModeRecord>& R) {
    const int first = h.firstRecord, last = h.endRecord - 1;
    if (last < first) {
        h.bestRecord = -1;
        return;
    }
    int best = (first == last) ? -1 : first;
    for (int i = first; i < last; ++i) {
        const int32_t valley = R[i].valleyCount;
        // The highest peak to the left while the valleys are at least as deep.
        int s = i;
        for (int j = i - 1; j >= first; --j) {
            if (R[j].valleyCount < valley) break;
            if (R[j].peakCount > R[s].peakCount) s = j;
        }
        // The highest peak to the right, until it tops the left one or a
        // shallower valley ends the search.
        int t = i + 1;
        for (int j = i + 2; j <= last; ++j) {
            if (R[s].peakCount <= R[t].peakCount) break;
            if (R[j].peakCount > R[t].peakCount) t = j;
            if (R[j].valleyCount < valley) break;
        }
        R[i].saddleHeight = std::min(R[s].peakCount, R[t].peakCount);
        R[i].peakDistance = R[t].peakBin - R[s].peakBin;
        if (separation(R[i]) > separation(R[best])) best = i;
    }
    h.bestRecord = best;
}

}  // namespace classification
