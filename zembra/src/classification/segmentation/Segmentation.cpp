/*
 * Keeps the state of one segmentation and moves status edits from a scratch buffer into the
 * caller's status array. Construction fills in default settings and a framed edit buffer; a
 * sub-session can then read its parent's analysis through views cut to its own image. An edit is
 * prepared in the edit buffer together with a bounding box, commitEdit merges the nonzero bytes
 * into the statuses, and the touched box joins a pending change that grows until takePendingChange
 * collects it. Where a change is recorded for undo, the record is built before the statuses are
 * overwritten.
 */
#include "classification/Segmentation.h"

#include "utility/Views.h"

#include <algorithm>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::viewOf;

// The -1 values differ from the settings the constructor fills in, so a reset entry cannot equal
// those.
void AnalysisParams::reset() {
    colourBits = -1;
    featureTol = imageTol = focus = -1.0f;
    interpolation = resolutionSpacing = overlap = histogramGrade = inFocusEdgeWidth = -1;
    blendMode = 0;
    fgSampling = 1;
    bgSampling = 1;
}

Segmentation::Segmentation(const blitz::Array<Rgba, 2>& image, Segmentation* parentSegmentation, bool analysable,
                           int threadCount)
    : inputImage(image), parent(parentSegmentation), ownAnalysis(analysable ? 1 : 0), threads(std::max(threadCount, 1)) {
    for (auto& p : analysis.storedParams) p.reset();
    analysis.unitHistogram.setRange(0, 0, 1, 0);
    analysis.unitHistogram.bins = 1;

    analysis.analysisSettings.interpolation = 0;
    analysis.analysisSettings.resolutionSpacing = 8;
    analysis.analysisSettings.overlap = 1;
    analysis.analysisSettings.colourBits = 5;
    analysis.analysisSettings.featureTol = 1.1f;
    analysis.analysisSettings.imageTol = 2.0f;
    analysis.analysisSettings.inFocusEdgeWidth = 2;
    analysis.analysisSettings.focus = 0.0f;

    // The frame is one pixel larger than the image on each side and holds 1 throughout, and the
    // buffer is a view of its inside. For image rows 0 to 99 the frame has rows -1 to 100.
    // Clearing the buffer therefore leaves the ring at 1.
    const PixelBox d = imageDomain();
    edit.editFrame.resize(blitz::Range(d.lower[0] - 1, d.upper[0] + 1), blitz::Range(d.lower[1] - 1, d.upper[1] + 1));
    edit.editFrame = 1;
    edit.editBuffer.reference(viewOf(edit.editFrame, d));
}

Segmentation::~Segmentation() = default;

void Segmentation::adoptFeatures(const blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2>& view,
                                 const PixelBox& box) {
    analysis.features.reference(const_cast<blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2>&>(view));
    analysis.analysisBox = box;
    for (auto& p : analysis.storedParams) p.reset();
}

namespace {
// The part of `a` over `d`, or an empty array when `a` does not cover d.
template <class T>
blitz::Array<T, 2> viewOver(const blitz::Array<T, 2>& a, const PixelBox& d) {
    if (a.size() == 0) return blitz::Array<T, 2>();
    // A partial overlap gives the common part: rows 0 to 9 of d over rows 5 to 20 of a give rows 5
    // to 9.
    PixelBox b = ostrel::utility::intersectBoxes(d, PixelBox::domainOf(a));
    if (b.isEmpty()) return blitz::Array<T, 2>();
    return viewOf(a, b);
}
}  // namespace

void Segmentation::shareParentAnalysis() {
    if (!parent) return;
    const PixelBox d = imageDomain();
    blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> f = viewOver(parent->analysis.features, d);
    // Without parent features the analysis box falls back to the whole image.
    adoptFeatures(f, f.size() ? PixelBox::domainOf(f) : d);
    analysis.analysisSettings = parent->analysis.analysisSettings;
    classes.partitionLevel = parent->classes.partitionLevel;
    classes.classCount = parent->classes.classCount;
    if (analysis.analysisSettings.imageTol > 1.0f) {
        analysis.regionLabelsInBox.reference(viewOver(parent->analysis.regionLabelsInBox, d));
    } else {
        analysis.regionLabels.free();
        analysis.regionLabelsInBox.free();
    }
    classes.classLabels.reference(viewOver(parent->classes.classLabels, d));
    analysis.gradientLevelsInBox.reference(viewOver(parent->analysis.gradientLevelsInBox, d));
    // Shared whole, not cut to this image like the arrays around it.
    analysis.gradientLevels.reference(parent->analysis.gradientLevels);
    analysis.levelScale = parent->analysis.levelScale;
    analysis.edgeScale.reference(viewOver(parent->analysis.edgeScale, d));
}

void Segmentation::addPendingChange(const PixelBox& box) {
    if (edit.pendingChange)
        edit.pendingChange->unite(box);
    else
        edit.pendingChange = box;
}

std::optional<PixelBox> Segmentation::takePendingChange() {
    std::optional<PixelBox> p = edit.pendingChange;
    edit.pendingChange.reset();
    return p;
}

void Segmentation::commitEdit(StatusArray& status, UndoStack* stack) {
    if (edit.editBox.isEmpty()) return;
    const PixelBox b = edit.editBox;
    // The record is made from the new bytes and the old statuses, so it must be built before the
    // loop below changes them.
    if (stack) stack->appendInOwnGroupIfNeeded(new IiUndoModifyStatus(viewOf(edit.editBuffer, b), viewOf(status, b)));
    const unsigned char mask = edit.editWriteMask;
    const int eStride = edit.editBuffer.stride(0), sStride = status.stride(0);
    const unsigned char* e = &edit.editBuffer(b.lower[0], b.lower[1]);
    unsigned char* s = &status(b.lower[0], b.lower[1]);
    // A buffer byte of 0 leaves its pixel alone; otherwise only the mask bits change. With mask 3,
    // byte 2 and status 17 the result is 2 | 16 = 18. Indexing by c needs adjacent columns in both
    // arrays.
    for (int r = b.lower[0]; r <= b.upper[0]; ++r, e += eStride, s += sStride)
        for (int c = 0; c < b.cols(); ++c)
            if (e[c]) s[c] = (unsigned char)((e[c] & mask) | (s[c] & ~mask));
    addPendingChange(b);
}

void Segmentation::rollBackCall() {
    edit.undoStack.rollBackCall(*this);
    // With the box empty, a later commitEdit returns at once instead of writing the abandoned
    // bytes.
    makeEditBoxEmpty();
}

// Replaces whole bytes, without the write mask, and only where block and status are both nonzero:
// a block can neither clear a pixel nor set one whose status is 0.
void Segmentation::writeStatusBlock(StatusArray& status, const StatusArray& block) {
    const PixelBox b = ostrel::utility::intersectBoxes(PixelBox::domainOf(status), PixelBox::domainOf(block));
    if (b.isEmpty()) return;
    edit.undoStack.appendInOwnGroupIfNeeded(new IiUndoModifyStatus(viewOf(block, b), viewOf(status, b)));
    const int bStride = block.stride(0), sStride = status.stride(0);
    const unsigned char* n = &block(b.lower[0], b.lower[1]);
    unsigned char* s = &status(b.lower[0], b.lower[1]);
    for (int r = b.lower[0]; r <= b.upper[0]; ++r, n += bStride, s += sStride)
        for (int c = 0; c < b.cols(); ++c)
            if (n[c] && s[c]) s[c] = n[c];
    addPendingChange(b);
    makeEditBoxEmpty();
}

}  // namespace classification
