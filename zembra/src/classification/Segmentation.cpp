/*
 * Sets up a segmentation and carries the status edits shared by its tools. A child can take views
 * of its parent's analysis arrays, cut to its own image domain, instead of computing them. An edit
 * is prepared in the edit buffer, where 0 means untouched; committing it records an undo step,
 * merges the bytes into the status image and adds the box to the pending change, which grows until
 * it is taken.
 */
#include "classification/Segmentation.h"

#include "utility/Views.h"

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::viewOf;

// The -1 fields lie outside the zero or positive working settings the constructor assigns, so a
// reset record does not equal those settings.
void AnalysisParams::reset() {
    colourBits = -1;
    featureTol = imageTol = focus = -1.0f;
    interpolation = resolutionSpacing = overlap = histogramGrade = inFocusEdgeWidth = -1;
    blendMode = 0;
    fgSampling = 1;
    bgSampling = 1;
}

Segmentation::Segmentation(const blitz::Array<Rgba, 2>& image, Segmentation* parentSegmentation, bool analysable)
    : analysisBox(0, 0, 0, 0),
      regionCount(0),
      levelScale(1.0f),
      editStatus(0),
      editBox(PixelBox::empty()),
      editMode(0),
      editWriteMask(0),
      editOtherStatus(0),
      editAllowMask(0),
      parent(parentSegmentation),
      inputImage(image),
      workingImageReady(0),
      featureStage(0),
      undoStack(200),
      textureSmoothing(1),
      alphaThreshold(1.0f),
      tPercent(0.16f),
      maxColourBits(8),
      partitionLevel(-1),
      classCount(0),
      ownAnalysis(analysable ? 1 : 0),
      outlinePointMode(0),
      outlineSimplify(1.0f),
      outlineSmooth(1.0f) {
    for (auto& p : storedParams) p.reset();
    for (auto& c : channelEnabled) c = 1;
    unitHistogram.setRange(0, 0, 1, 0);
    unitHistogram.bins = 1;

    analysisSettings.interpolation = 0;
    analysisSettings.resolutionSpacing = 8;
    analysisSettings.overlap = 1;
    analysisSettings.colourBits = 5;
    analysisSettings.featureTol = 1.1f;
    analysisSettings.imageTol = 2.0f;
    analysisSettings.inFocusEdgeWidth = 2;
    analysisSettings.focus = 0.0f;

    // The edit buffer is a view into a frame one pixel larger on each side, so a read one step
    // past the image still lands in owned memory. For rows 0 to 99 the frame has rows -1 to 100.
    const PixelBox d = imageDomain();
    editFrame.resize(blitz::Range(d.lower[0] - 1, d.upper[0] + 1), blitz::Range(d.lower[1] - 1, d.upper[1] + 1));
    editFrame = 1;
    editBuffer.reference(viewOf(editFrame, d));
}

Segmentation::~Segmentation() = default;

void Segmentation::adoptFeatures(const blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2>& view,
                                 const PixelBox& box) {
    // Shares the pixels instead of copying them; reference() takes a non-const array, hence the
    // cast. The stored settings are reset because they do not describe the adopted features.
    features.reference(const_cast<blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2>&>(view));
    analysisBox = box;
    for (auto& p : storedParams) p.reset();
}

namespace {
// The part of `a` over `d`, or an empty array when `a` does not cover d.
template <class T>
blitz::Array<T, 2> viewOver(const blitz::Array<T, 2>& a, const PixelBox& d) {
    if (a.size() == 0) return blitz::Array<T, 2>();
    // A partial overlap gives just the shared part: rows 0 to 9 asked for over 5 to 14 give rows 5
    // to 9.
    PixelBox b = ostrel::utility::intersectBoxes(d, PixelBox::domainOf(a));
    if (b.isEmpty()) return blitz::Array<T, 2>();
    return viewOf(a, b);
}
}  // namespace

void Segmentation::shareParentAnalysis() {
    if (!parent) return;
    const PixelBox d = imageDomain();
    blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> f = viewOver(parent->features, d);
    adoptFeatures(f, f.size() ? PixelBox::domainOf(f) : d);
    analysisSettings = parent->analysisSettings;
    partitionLevel = parent->partitionLevel;
    classCount = parent->classCount;
    if (analysisSettings.imageTol > 1.0f) {
        regionLabelsInBox.reference(viewOver(parent->regionLabelsInBox, d));
    } else {
        regionLabels.free();
        regionLabelsInBox.free();
    }
    classLabels.reference(viewOver(parent->classLabels, d));
    gradientLevelsInBox.reference(viewOver(parent->gradientLevelsInBox, d));
    // Shared whole, not cut to the domain, because autoComplex also reads a one-pixel frame around
    // its working box.
    gradientLevels.reference(parent->gradientLevels);
    levelScale = parent->levelScale;
    edgeScale.reference(viewOver(parent->edgeScale, d));
}

// Keeps one bounding box, so it can also cover unchanged pixels lying between two edits.
void Segmentation::addPendingChange(const PixelBox& box) {
    if (pendingChange)
        pendingChange->unite(box);
    else
        pendingChange = box;
}

std::optional<PixelBox> Segmentation::takePendingChange() {
    std::optional<PixelBox> p = pendingChange;
    pendingChange.reset();
    return p;
}

void Segmentation::commitEdit(StatusArray& status, UndoStack* stack) {
    if (editBox.isEmpty()) return;
    const PixelBox b = editBox;
    // The undo step must be built while the status still holds its old values. Without a stack the
    // edit is written but cannot be undone.
    if (stack) stack->appendInOwnGroupIfNeeded(new IiUndoModifyStatus(viewOf(editBuffer, b), viewOf(status, b)));
    const unsigned char mask = editWriteMask;
    const int eStride = editBuffer.stride(0), sStride = status.stride(0);
    const unsigned char* e = &editBuffer(b.lower[0], b.lower[1]);
    unsigned char* s = &status(b.lower[0], b.lower[1]);
    // Bits outside the mask survive: with mask 15, an edit byte of 2 over a status of 20 gives 18.
    // Columns are indexed directly, so both images need a column stride of 1.
    for (int r = b.lower[0]; r <= b.upper[0]; ++r, e += eStride, s += sStride)
        for (int c = 0; c < b.cols(); ++c)
            if (e[c]) s[c] = (unsigned char)((e[c] & mask) | (s[c] & ~mask));
    addPendingChange(b);
}

void Segmentation::rollBackOpenGroup() {
    undoStack.undo(*this);
    makeEditBoxEmpty();
    // Cleared after the undo, so that the rolled-back group cannot be redone.
    undoStack.clearRedo();
}

// Replaces whole status bytes, without the write mask. A zero in either the block or the status
// leaves that pixel as it is.
void Segmentation::writeStatusBlock(StatusArray& status, const StatusArray& block) {
    const PixelBox b = ostrel::utility::intersectBoxes(PixelBox::domainOf(status), PixelBox::domainOf(block));
    if (b.isEmpty()) return;
    undoStack.appendInOwnGroupIfNeeded(new IiUndoModifyStatus(viewOf(block, b), viewOf(status, b)));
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
