// Small synthetic analyses for the refinement steps: a segmentation with a
// feature image drawn by a function, hand-made mode records, a progress
// recorder that can cancel or fail, and the worker thread count.
#ifndef TESTS_ZEMBRA_REFINEMENTTESTSUPPORT_H
#define TESTS_ZEMBRA_REFINEMENTTESTSUPPORT_H

#include "classification/Segmentation.h"

#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace refinementtest {

using classification::Histogram1D;
using classification::ModeRecord;
using classification::Segmentation;
typedef ostrel::utility::Vec<unsigned char, 6> Feature;

// Deterministic pseudo-random numbers.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    int next(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(n));
    }
};

// A segmentation over rows x cols pixels from (row0, col0) (a patch keeps
// image coordinates) whose features come from f(r, c), with the default
// refinement settings below.
inline std::unique_ptr<Segmentation> makeSegmentation(int rows, int cols,
                                                      const std::function<Feature(int, int)>& f,
                                                      int spacing = 2, int overlap = 1, int row0 = 0, int col0 = 0) {
    blitz::Array<Segmentation::Rgba, 2> image(blitz::Range(row0, row0 + rows - 1), blitz::Range(col0, col0 + cols - 1));
    image = Segmentation::Rgba(0, 0, 0, 255);
    std::unique_ptr<Segmentation> s(new Segmentation(image, nullptr, true, 4));
    blitz::Array<Feature, 2> features(blitz::Range(row0, row0 + rows - 1), blitz::Range(col0, col0 + cols - 1));
    for (int r = row0; r < row0 + rows; ++r)
        for (int c = col0; c < col0 + cols; ++c) features(r, c) = f(r, c);
    s->adoptFeatures(features, ostrel::utility::PixelBox(row0, col0, row0 + rows - 1, col0 + cols - 1));
    classification::AnalysisParams& a = s->analysis.analysisSettings;
    a.colourBits = 4;
    a.interpolation = 0;
    a.resolutionSpacing = spacing;
    a.overlap = overlap;
    a.histogramGrade = 4;
    a.inFocusEdgeWidth = 2;
    a.featureTol = 1.05f;
    a.imageTol = 2.0f;
    return s;
}

inline Feature grey(int v) { return Feature(v, v, v, v, v, v); }

// A mode of a hand-made record list: peak at bin `peak` with `count`, ending
// at `valley` (256 for the last mode) whose weight is `valleyCount`.
inline ModeRecord mode(int peak, int count, int valley, int valleyCount, int saddle = 0, int distance = 0) {
    ModeRecord m;
    m.peakBin = peak;
    m.peakCount = count;
    m.valleyBin = valley;
    m.valleyCount = valleyCount;
    m.saddleHeight = saddle;
    m.peakDistance = distance;
    return m;
}

// Gives every cell histogram of every channel the range 0..255 at `bits`
// and the records that `recordsOf(i, j, k)` returns (appended to channel k's
// list after a sentinel); bestRecord is the first record with a valley when
// the cell has more than one, else -1.
inline void setModes(Segmentation& s, int bits,
                     const std::function<std::vector<ModeRecord>(int, int, int)>& recordsOf) {
    const ostrel::utility::PixelBox cells(s.analysis.analysisBox.lower[0] / s.analysis.analysisSettings.resolutionSpacing,
                                          s.analysis.analysisBox.lower[1] / s.analysis.analysisSettings.resolutionSpacing,
                                          s.analysis.analysisBox.upper[0] / s.analysis.analysisSettings.resolutionSpacing,
                                          s.analysis.analysisBox.upper[1] / s.analysis.analysisSettings.resolutionSpacing);
    s.analysis.cellHistograms.resize(blitz::Range(cells.lower[0], cells.upper[0]), blitz::Range(cells.lower[1], cells.upper[1]));
    for (int k = 0; k < 6; ++k) {
        s.analysis.modeRecords[k].clear();
        s.analysis.modeRecords[k].push_back(mode(0, 1, 256, 0));
    }
    for (int i = cells.lower[0]; i <= cells.upper[0]; ++i)
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j)
            for (int k = 0; k < 6; ++k) {
                Histogram1D& h = s.analysis.cellHistograms(i, j)[size_t(k)];
                h.setRange(0, 255, bits, 0);
                h.bins = 1;
                std::vector<ModeRecord> rec = recordsOf(i, j, k);
                h.firstRecord = int(s.analysis.modeRecords[k].size());
                for (ModeRecord& m : rec) {
                    m.histogram = &h;
                    s.analysis.modeRecords[k].push_back(m);
                }
                h.endRecord = int(s.analysis.modeRecords[k].size());
                h.bestRecord = rec.size() > 1 ? h.firstRecord : -1;
            }
}

// Records every report; raises ZeExCancel (or a failure) at report number
// `stopAt` (counting from 1). Thread-safe: reports may come from workers.
struct Recorder : ostrel::utility::IiUI {
    enum Stop { None, Cancel, Fail };
    boost::mutex mutex;
    std::vector<float> values;
    std::vector<std::string> labels;
    Stop stop = None;
    size_t stopAt = 0;

    void progress(float fraction, const std::string& label) override {
        boost::lock_guard<boost::mutex> lock(mutex);
        values.push_back(fraction);
        labels.push_back(label);
        if (stop != None && values.size() == stopAt) {
            if (stop == Cancel) throw ostrel::utility::ZeExCancel();
            throw std::logic_error("report failed");
        }
    }
};

inline ostrel::utility::ProgressRange rangeOf(Recorder& r) { return ostrel::utility::ProgressRange(&r, 0.0f, 1.0f, 0.0f); }

}  // namespace refinementtest

#endif
