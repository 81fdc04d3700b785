/*
 * Builds and tears down a tree of sessions and carries their settings from the variables to the
 * segmentation. A root session works on the caller's pixels; a sub-session takes a view of its
 * parent's image, links itself into the parent's list and is deleted with the parent. Variable
 * edits reach the public analysis fields at once through refreshVariables(), but reach the
 * segmentation only through applyVariables(), which runAnalysisStages() calls when something
 * relevant has changed. Outlines are always released before new ones are published, so the public
 * pointer and count stay in step with outlineArray_.
 */
#include "ZeInSession.h"

#include "Variables.h"
#include "ZeEngine.h"
#include "classification/BoundaryTracer.h"
#include "utility/Convert.h"
#include "utility/Views.h"

#include <algorithm>

namespace zembra {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;

ZeInSession::ZeInSession(ZeEngine* e, int w, int h, int rowBytes, const void* pixels)
    : ZeSession(), engine(e), parent(nullptr), analysable(true) {
    // The stride is counted in 4-byte pixels: rowBytes 416 gives 104, which may be more than w
    // when rows are padded. rowBytes must be a multiple of 4.
    image.reference(ostrel::utility::wrapRows(static_cast<Rgba*>(const_cast<void*>(pixels)), h, w, rowBytes / 4));
    buildProgress.reset(new ZeInProgress(ZeInProgress::appCallback(), "Begin Session", true));
    buildRange = ostrel::utility::ProgressRange(buildProgress.get());
    segmentation.reset(new classification::Segmentation(image, nullptr, true, engine->threads));
    variableSet.reset(new Variables());
    publishVariables();
    x = 0;
    y = 0;
    width = w;
    height = h;
    takeChangedRegion();
    buildProgress->finish();
    buildProgress->reset();
    // Registration comes last because the destructor, which unregisters, does not run for a
    // constructor that throws.
    engine->registerSession(this);
}

ZeInSession::ZeInSession(ZeInSession* p, const ZeSelection& s, bool a)
    : ZeSession(), engine(p->engine), parent(p), analysable(a) {
    // Boxes are row first with inclusive upper bounds: x 10 and width 5 cover columns 10 to 14.
    const PixelBox box(s.y, s.x, s.y + s.height - 1, s.x + s.width - 1);
    image.reference(ostrel::utility::viewOf(p->image, box));
    buildProgress.reset(new ZeInProgress(ZeInProgress::appCallback(), "Begin sub-session", true));
    buildRange = ostrel::utility::ProgressRange(buildProgress.get());
    segmentation.reset(new classification::Segmentation(image, p->segmentation.get(), a, engine->threads));
    variableSet.reset(new Variables());
    selectionArea.reset(new SelectionArea(s));
    if (a) {
        publishVariables();
    } else {
        // Never published to the caller, but readable: show the defaults.
        variableSet->publishNormalised();
        variableSet->publishTexts();
        changedX = s.x;
        changedY = s.y;
        changedWidth = s.width;
        changedHeight = s.height;
    }
    analysed = 0;
    // Linked just before the try block: if push_back itself throws there is no entry to undo, and
    // any later failure is undone by the handler below.
    parent->subSessions.push_back(this);
    try {
        if (!a && parent->analysed) segmentation->shareParentAnalysis();
        if (selectionArea->mask) {
            // Until its first analysis a masked patch shows the mask's outline.
            classification::IntPolylines maskOutline;
            classification::traceMaskOutline(*selectionArea->mask, maskOutline);
            publishOutlines(maskOutline);
        } else {
            releaseOutlines();
        }
        buildRange.report(1.0f);
        buildProgress->finish();
        buildProgress->reset();
        x = s.x;
        y = s.y;
        width = s.width;
        height = s.height;
        engine->registerSession(this);
    } catch (...) {
        // The destructor does not run here, so the link must be removed by hand; otherwise the
        // parent would later delete a dangling pointer.
        auto& siblings = parent->subSessions;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // Stops the progress object from sending its closing 100% report while the failed build
        // unwinds.
        buildProgress->setActive(false);
        throw;
    }
}

ZeInSession::~ZeInSession() {
    // Children first, newest first; each child's destructor takes itself off
    // the list, so nothing is copied (a destructor must not allocate).
    while (!subSessions.empty()) delete subSessions.back();
    // A sub-session deleted on its own must leave the list too, or the parent would delete it a
    // second time.
    if (parent) {
        auto& siblings = parent->subSessions;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    selectionArea.reset();
    workingImages.clear();
    releaseOutlines();
    engine->unregisterSession(this);
    // The constructor's reset() left the fraction at 0, so without this the progress member would
    // report 100% to the application as it is destroyed.
    buildProgress->setActive(false);
}

// The public pointer is cleared before the array frees the records, so it does not point at freed
// memory.
void ZeInSession::releaseOutlines() {
    outlines = nullptr;
    outlineCount = 0;
    outlineArray_.clear();
}

void ZeInSession::publishOutlines(const classification::FloatPolylines& lines) {
    releaseOutlines();
    outlineArray_.assign(lines);
    outlines = outlineArray_.records();
    outlineCount = outlineArray_.count();
}

// The three outline settings are copied here and not in applyVariables(), so a change to them
// takes effect at the next tracing without a new analysis. The old outlines go first: if tracing
// throws, none are left rather than stale ones.
void ZeInSession::publishRegionOutlines(ostrel::utility::ProgressRange range) {
    releaseOutlines();
    classification::Segmentation& s = *segmentation;
    s.analysis.outlinePointMode = variableSet->outlinePointMode().value();
    s.analysis.outlineSimplify = variableSet->outlineSimplify().value();
    s.analysis.outlineSmooth = variableSet->outlineSmooth().value();
    classification::FloatPolylines lines;
    s.buildEdgePolylines(lines, range);
    publishOutlines(lines);
}

void ZeInSession::publishOutlines(const classification::IntPolylines& lines) {
    releaseOutlines();
    outlineArray_.assign(lines);
    outlines = outlineArray_.records();
    outlineCount = outlineArray_.count();
}

// Turns an inclusive (row, column) box into x, y, width and height. Lower (2, 5) and upper (4, 9)
// give x 5, y 2, width 5, height 3. No change, or an empty one, sets all four to 0.
void ZeInSession::takeChangedRegion() {
    const std::optional<PixelBox> p = segmentation->takePendingChange();
    if (p && !p->isEmpty()) {
        changedX = p->lower[1];
        changedY = p->lower[0];
        changedWidth = p->upper[1] - p->lower[1] + 1;
        changedHeight = p->upper[0] - p->lower[0] + 1;
    } else {
        changedX = changedY = changedWidth = changedHeight = 0;
    }
}

// A root session edits the caller's image directly. A sub-session makes one working image per
// pixel pointer and keeps it until the session is destroyed, so later calls for the same bytes see
// the earlier edits.
ZeInImage& ZeInSession::workingImageFor(ZeInImage& img) {
    if (!parent) return img;
    auto it = workingImages.find(img.pixels);
    if (it != workingImages.end()) return *it->second;

    const PixelBox patch = selectionArea->box;
    PixelBox inImage = ostrel::utility::intersectBoxes(patch, PixelBox(0, 0, img.height - 1, img.width - 1));
    std::unique_ptr<ZeInImage> working;
    // A masked patch gets its own zero-filled bytes of the full patch size, even where the patch
    // reaches outside the image; only pixels inside both mask and image are copied in.
    if (selectionArea->mask) {
        const int bpp = ZeInImage::bytesPerPixel(img.pixelFormat);
        working.reset(new ZeInImage(patch.cols(), patch.rows(), bpp * patch.cols(), img.pixelFormat));
        working->originX = patch.lower[1];
        working->originY = patch.lower[0];
        blitz::Array<unsigned char, 2> dst = working->statusArray();
        // dst shares the working image's bytes. Shifting its base to the patch corner lets dst,
        // mask and src be read with the same image coordinates.
        dst.reindexSelf(patch.lower);
        dst = 0;
        if (!inImage.isEmpty()) {
            blitz::Array<unsigned char, 2> src = img.statusArray();
            const blitz::Array<unsigned char, 2>& mask = selectionArea->maskArray;
            for (int r = inImage.lower[0]; r <= inImage.upper[0]; ++r)
                for (int c = inImage.lower[1]; c <= inImage.upper[1]; ++c)
                    dst(r, c) = mask(r, c) ? src(r, c) : 0;
        }
    } else {
        // A view of the caller's bytes over the part of the patch they cover.
        if (inImage.isEmpty()) inImage = PixelBox(patch.lower[0], patch.lower[1], patch.lower[0] - 1, patch.lower[1] - 1);
        // An empty overlap was turned into a box of zero rows and columns. The clamps keep the
        // start of the view from being negative: a patch lying wholly left of the image at column
        // -8 gives start 0 and width 0, while originX stays -8.
        working.reset(new ZeInImage(img, std::max(inImage.lower[1], 0), std::max(inImage.lower[0], 0),
                                    std::max(inImage.cols(), 0), std::max(inImage.rows(), 0)));
        working->originX = inImage.lower[1];
        working->originY = inImage.lower[0];
    }
    // The reference is taken before the move empties the pointer; the image object itself stays
    // where it is.
    ZeInImage& result = *working;
    workingImages[img.pixels] = std::move(working);
    return result;
}

// The defaults must be in place before applyVariables() runs at the end, so that the segmentation
// starts out with the same values the caller sees.
void ZeInSession::publishVariables() {
    variables = variableSet->table();
    variableCount = variableSet->count();
    resetVariables();
    variableSet->commitAll();
    variableSet->publishTexts();
    applyVariables();
}

void ZeInSession::refreshVariables() {
    variableSet->publishNormalised();
    variableSet->publishTexts();
    // Tolerance runs opposite to the slider position: position 0.25 gives 0.75.
    analysis.tolerance = 1.0f - variableSet->table()[variableSet->indexOf("imageTol")].position;
    analysis.edgeWidth = variableSet->inFocusEdgeWidth().value();
    analysis.contrast = uint8_t(variableSet->edgeContrast().value());
    analysis.texture = uint8_t(variableSet->textureFilter().value());
}

void ZeInSession::resetVariables() {
    // The defaults are given the longer side of this session's own image, so a 300 x 200 patch
    // passes 300 whatever its parent's size.
    variableSet->reset(std::max(image.extent(0), image.extent(1)));
    refreshVariables();
}

int ZeInSession::setAnalysisParameters(const AnalysisOptions& o) {
    variableSet->setTolerance(o.tolerance);
    // A negative width is raised to 0 before the conversion; -1 would otherwise become the largest
    // unsigned value.
    variableSet->setEdgeWidth(unsigned(std::max(o.edgeWidth, 0)));
    variableSet->setContrast(o.contrast);
    variableSet->setTexture(o.texture);
    variableSet->publishNormalised();
    variableSet->publishTexts();
    // What the analysis will use, which differs from the request only where
    // a value was clamped (and a NaN tolerance, read as position 0).
    analysis.tolerance = o.tolerance == o.tolerance ? o.tolerance : 1.0f;
    analysis.edgeWidth = variableSet->inFocusEdgeWidth().value();
    analysis.contrast = uint8_t(variableSet->edgeContrast().value());
    analysis.texture = uint8_t(variableSet->textureFilter().value());
    return ZE_OK;
}

// Works on root sessions only, and rejects unknown names. The parameter x hides the session's own
// x field here.
int ZeInSession::setVariable(const char* name, float x) {
    if (parent) return ZE_REJECTED;
    int index;
    try {
        index = variableSet->indexOf(name);
    } catch (const Variables::VariableNotFound&) {
        return ZE_REJECTED;
    }
    variableSet->setNormalisedAt(index, x);
    variableSet->holdForAnalysis();
    refreshVariables();
    return ZE_OK;
}

// Returns a pointer into the variable table, or null for an unknown name.
const ZeVariable* ZeInSession::findVariable(const char* name) const {
    try {
        return &variableSet->table()[variableSet->indexOf(name)];
    } catch (const Variables::VariableNotFound&) {
        return nullptr;
    }
}

// A new analysis variable needs a line here, and also a test in runAnalysisStages() if changing it
// should start an analysis.
void ZeInSession::applyVariables() {
    classification::Segmentation& s = *segmentation;
    const Variables& v = *variableSet;
    s.analysis.analysisSettings.colourBits = v.colourBits().value();
    s.analysis.analysisSettings.inFocusEdgeWidth = v.inFocusEdgeWidth().value();
    s.classes.maxColourBits = v.maxBits().value();
    s.analysis.analysisSettings.interpolation = v.interpolation().value();
    s.analysis.analysisSettings.resolutionSpacing = ostrel::utility::truncateTo<int>(v.resolution().value());
    s.analysis.analysisSettings.overlap = v.overlap().value();
    s.analysis.analysisSettings.histogramGrade = 4;
    s.analysis.analysisSettings.featureTol = v.featureTol().value();
    s.analysis.analysisSettings.imageTol = v.imageTol().value();
    s.analysis.analysisSettings.focus = v.focus().value();
    s.classes.tPercent = v.tPercent().value();
    s.analysis.textureSmoothing = v.texture().value();
    s.analysis.analysisSettings.blendMode = v.blendMode().value();
    s.analysis.analysisSettings.fgSampling = v.fgSampling().value();
    s.analysis.analysisSettings.bgSampling = v.bgSampling().value();
}

void ZeInSession::runAnalysisStages(bool force, ostrel::utility::ProgressRange range) {
    Variables& v = *variableSet;
    // A full run drops the stored features and starts again from stage 0; a partial run keeps
    // them. Changing tPercent forces a full run, changing focus only a partial one, and with no
    // change nothing runs.
    const bool full = force || v.maxBits().changed() || v.tPercent().changed() || v.texture().changed();
    const bool partial = v.imageTol().changed() || v.featureTol().changed() || v.focus().changed() ||
                         v.colourBits().changed() || v.interpolation().changed() || v.resolution().changed() ||
                         v.overlap().changed();
    if (full || partial) {
        applyVariables();
        classification::Segmentation& seg = *segmentation;
        if (full) {
            seg.analysis.features.free();
            seg.analysis.featureStage = 0;
        }
        const blitz::Array<unsigned char, 2>* mask =
            selectionArea && selectionArea->mask ? &selectionArea->maskArray : nullptr;
        seg.analyse(mask, range.subRange(0.8f));
    }
    // Reported even when nothing ran, so the caller's range is always completed.
    range.report(1.0f);
}

void ZeInSession::shareAnalysisWithSubSessions() {
    if (!analysed) return;
    // Analysable children are skipped because they keep an analysis of their own.
    for (ZeInSession* sub : subSessions)
        if (!sub->analysable) sub->segmentation->shareParentAnalysis();
}

}  // namespace zembra
