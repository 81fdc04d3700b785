// Status grids drawn as text and hand-made analysis members, for the tests
// of the analysis-driven edits (despeckle, auto fill, auto complex).
#ifndef TESTS_ZEMBRA_EDITTESTSUPPORT_H
#define TESTS_ZEMBRA_EDITTESTSUPPORT_H

#include "SelectionArea.h"
#include "ZeInProgress.h"
#include "ZeInSession.h"
#include "classification/Segmentation.h"
#include "utility/Views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace edittest {

using classification::Segmentation;
using classification::StatusArray;
using ostrel::utility::PixelBox;

// '.' Unassigned, 'K' Keep, 'D' Drop, 'B' Blend, 'F' forced edge and 'P'
// protected (both over Unassigned), '0' outside the working area, 'u' and
// 'k' Unassigned and Keep carrying the caller's own bit 64.
inline unsigned char statusOf(char ch) {
    switch (ch) {
        case '.': return 1;
        case 'K': return 2;
        case 'D': return 4;
        case 'B': return 8;
        case 'F': return 1 | 16;
        case 'P': return 1 | 32;
        case 'u': return 1 | 64;
        case 'k': return 2 | 64;
        case 'b': return 8 | 64;
        default: return 0;
    }
}

inline char charOf(unsigned char s) {
    const char* chars = "0.KDBFPukb";
    for (const char* c = chars; *c; ++c)
        if (statusOf(*c) == s) return *c;
    return '?';
}

inline std::vector<std::string> textOf(const StatusArray& a) {
    std::vector<std::string> rows;
    for (int r = a.lbound(0); r <= a.ubound(0); ++r) {
        std::string row;
        for (int c = a.lbound(1); c <= a.ubound(1); ++c) row += charOf(a(r, c));
        rows.push_back(row);
    }
    return rows;
}

inline void drawInto(StatusArray& a, const std::vector<std::string>& rows) {
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            a(a.lbound(0) + r, a.lbound(1) + c) = statusOf(rows[size_t(r)][size_t(c)]);
}

// Analysis members over the whole image, as the refinement leaves them:
// level records over the image grown by 2 (height in byte 1), the edge scale
// byte per pixel, the level scale and the image tolerance.
inline void giveAnalysis(Segmentation& seg, unsigned char height, unsigned char scale, float levelScale = 1.0f,
                         float imageTol = 2.0f) {
    const PixelBox d = seg.imageDomain();
    seg.analysis.analysisBox = d;
    seg.analysis.gradientLevels.resize(blitz::Range(d.lower[0] - 2, d.upper[0] + 2),
                              blitz::Range(d.lower[1] - 2, d.upper[1] + 2));
    seg.analysis.gradientLevels = ostrel::utility::Vec<unsigned char, 3>(0, height, 0);
    seg.analysis.gradientLevelsInBox.reference(ostrel::utility::viewOf(seg.analysis.gradientLevels, d));
    seg.analysis.edgeScale.resize(blitz::Range(d.lower[0], d.upper[0]), blitz::Range(d.lower[1], d.upper[1]));
    seg.analysis.edgeScale = scale;
    seg.analysis.levelScale = levelScale;
    seg.analysis.analysisSettings.imageTol = imageTol;
}

// Heights drawn as digits: height = 20 * digit.
inline void drawHeights(Segmentation& seg, const std::vector<std::string>& rows) {
    const PixelBox d = seg.imageDomain();
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            seg.analysis.gradientLevels(d.lower[0] + r, d.lower[1] + c)[1] =
                (unsigned char)(20 * (rows[size_t(r)][size_t(c)] - '0'));
}

// Region labels of the analysis drawn as digits (no partition level, so
// the label-based selections follow them).
inline void drawRegions(Segmentation& seg, const std::vector<std::string>& rows) {
    const PixelBox d = seg.imageDomain();
    seg.analysis.regionLabels.resize(blitz::Range(d.lower[0], d.upper[0]), blitz::Range(d.lower[1], d.upper[1]));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            seg.analysis.regionLabels(d.lower[0] + r, d.lower[1] + c) = rows[size_t(r)][size_t(c)] - '0';
    seg.analysis.regionLabelsInBox.reference(seg.analysis.regionLabels);
    seg.classes.partitionLevel = -1;
}

// A segmentation of an image of the grid's size with its own status array.
struct Grid {
    blitz::Array<Segmentation::Rgba, 2> pixels;
    std::unique_ptr<Segmentation> seg;
    StatusArray status;

    explicit Grid(const std::vector<std::string>& rows)
        : pixels(int(rows.size()), int(rows[0].size())), status(int(rows.size()), int(rows[0].size())) {
        pixels = Segmentation::Rgba(10, 20, 30, 255);
        seg.reset(new Segmentation(pixels, nullptr, true, 4));
        drawInto(status, rows);
    }
    std::vector<std::string> text() const { return textOf(status); }

    // A selection through the engine's own select (level 0, so no
    // partition is asked for).
    void select(const PixelBox& box, unsigned char newStatus, unsigned char other, int mode = 0) {
        ZeSelection sel{};
        sel.x = box.lower[1];
        sel.y = box.lower[0];
        sel.width = box.cols();
        sel.height = box.rows();
        const zembra::SelectionArea area(sel);
        const classification::StatusMasks m = classification::statusMasksFor(newStatus, other, mode);
        seg->select(area, status, mode, newStatus, m.write, other, m.allow, 0, ostrel::utility::ProgressRange());
    }
    void selectAll(unsigned char newStatus, unsigned char other, int mode = 0) {
        select(PixelBox::domainOf(status), newStatus, other, mode);
    }
};

// Every report reaches the callbacks while this lives.
struct EveryReport {
    EveryReport() { zembra::ZeInProgress::setThrottleInterval(0.0); }
    ~EveryReport() { zembra::ZeInProgress::setThrottleInterval(double(0.1f)); }
};

// The application's progress function for the duration of a test.
struct AppCallback {
    ZeProgressCallback saved;
    explicit AppCallback(ZeProgressCallback cb) : saved(ZeSetAppCallback(cb)) {}
    ~AppCallback() { ZeSetAppCallback(saved); }
};

// Pretends that Analyse Image completed on a flat-interface session.
inline Segmentation& analysed(ZeSession* s, unsigned char height, unsigned char scale) {
    zembra::ZeInSession* in = static_cast<zembra::ZeInSession*>(s);
    in->analysed = 1;
    giveAnalysis(*in->segmentation, height, scale);
    return *in->segmentation;
}

}  // namespace edittest

#endif
