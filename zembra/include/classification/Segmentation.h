// The per-session analysis object: the state of the edge analysis of one
// image and the state of its status edits (edit buffer, undo stack,
// pending changed box). Used only on the thread that calls the engine,
// apart from the analysis' own worker threads inside one call.
//
// Defined in src/classification/segmentation/, one file per concern:
//   Segmentation.cpp      construction, sharing a parent's analysis, the
//                         commit of an edit and the pending changed box
//   Analyse.cpp           the analysis pipeline and its refinement steps
//   ComputeFeatures.cpp   the feature image
//   WatershedFirst.cpp    modes and valleys of the cell histograms
//   HistogramUpdater.cpp, GradientLevels.cpp, PixelStatistics.cpp,
//   FinalWatershed.cpp    the refinement steps
//   RefineLabels.cpp      single pixels out of the region labels
//   Partition.cpp         class labels at a level
//   RegionOutlines.cpp    the outlines of the regions
//   Select.cpp            the status selection by painting and by labels
//   SelectionHoles.cpp    despeckling
//   AutoFill.cpp          auto fill
//   AutoComplex.cpp       auto complex
// The cut-out (cutout/CutoutGenerator.h) builds on this object; nothing
// here knows it.
#ifndef ZEMBRA_CLASSIFICATION_SEGMENTATION_H
#define ZEMBRA_CLASSIFICATION_SEGMENTATION_H

#include "classification/EdgePolylines.h"
#include "classification/GlobalClassification.h"
#include "classification/Histogram1D.h"
#include "classification/RowBandDispenser.h"

#include "UndoStack.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"
#include "zembra.h"

#include <blitz/array.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zembra {
struct SelectionArea;
}

namespace classification {

typedef blitz::Array<unsigned char, 2> StatusArray;

struct AnalysisParams {
    int colourBits;
    float featureTol;
    float imageTol;
    float focus;
    int interpolation;
    int resolutionSpacing;
    int overlap;
    int histogramGrade;
    int inFocusEdgeWidth;
    int blendMode;
    int fgSampling;
    int bgSampling;

    AnalysisParams() { reset(); }
    void reset();
};

// Which status bits an edit writes and which statuses it may replace.
struct StatusMasks {
    unsigned char write;
    unsigned char allow;
};
StatusMasks statusMasksFor(unsigned char newStatus, unsigned char otherStatus, int mode);
bool statusEditAllowed(unsigned char s, unsigned char other, unsigned char allowMask);

// out(r) := the class most pixels of region r have (R(p) = r, class K(p)),
// for r in 0..n-1; ties go to the class whose count reached the maximum
// first in storage order; regions without pixels get 0. Regions outside
// 0..n-1 are ignored. Calling thread, which runs a pool of `threads` for
// the regions; reports every 256 rows while it groups the pixels by region.
void processRegionList(std::vector<int32_t>& out, int n, const blitz::Array<int32_t, 2>& R,
                       const blitz::Array<int32_t, 2>& K, int threads, ostrel::utility::ProgressRange range);

typedef std::array<Histogram1D, 6> CellHistograms;

// What the edge analysis leaves, stage by stage: its settings and the
// settings each stage last ran with, the feature image, the cell
// histograms and their modes, the gradient levels, the region labels, and
// the outline settings. A patch sharing its parent's analysis holds views
// of the parent's arrays here.
struct AnalysisArrays {
    AnalysisParams analysisSettings;
    AnalysisParams storedParams[7];
    unsigned char channelEnabled[6] = {1, 1, 1, 1, 1, 1};
    blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> features;
    ostrel::utility::PixelBox analysisBox{0, 0, 0, 0};
    blitz::Array<CellHistograms, 2> cellHistograms;
    blitz::Array<unsigned char, 2> edgeScale;
    blitz::Array<ostrel::utility::Vec<unsigned char, 3>, 2> gradientLevels;
    blitz::Array<ostrel::utility::Vec<unsigned char, 3>, 2> gradientLevelsInBox;
    int regionCount = 0;
    std::vector<ModeRecord> modeRecords[6];
    blitz::Array<int32_t, 2> regionLabels;
    blitz::Array<int32_t, 2> regionLabelsInBox;
    Histogram1D unitHistogram;
    float levelScale = 1.0f;
    RowBandDispenser rowBands;                     // gradient updaters
    ostrel::utility::WorkDispenser histogramPool;  // histogram updater, channel 5 first
    blitz::Array<ostrel::utility::Colour<unsigned char>, 2> workingImage;
    int workingImageReady = 0;
    int featureStage = 0;
    // The feature workers' counter and cancel and failure flags.
    ostrel::utility::WorkDispenser featureDispenser;
    int textureSmoothing = 1;
    float alphaThreshold = 1.0f;
    int outlinePointMode = 0;
    float outlineSimplify = 1.0f;
    float outlineSmooth = 1.0f;
};

// The global colour classification and the partition of the image into
// classes at one level.
struct ClassificationState {
    GlobalClassification globalClassification;
    blitz::Array<int32_t, 2> classLabels;
    blitz::Array<int32_t, 2> classLabelBacking;
    float tPercent = 0.16f;
    int maxColourBits = 8;
    int partitionLevel = -1;
    int classCount = 0;
};

// The state of the status edits: what the last selection wrote and may
// replace, the edit buffer inside its frame, the undo history and the
// changed box not yet published.
struct EditState {
    unsigned char editStatus = 0;
    ostrel::utility::PixelBox editBox = ostrel::utility::PixelBox::empty();
    int editMode = ZE_SELECT_PAINT;  // ZeSelectMode of the last selection
    unsigned char editWriteMask = 0;
    unsigned char editOtherStatus = 0;
    unsigned char editAllowMask = 0;
    blitz::Array<unsigned char, 2> editBuffer;  // interior of editFrame
    blitz::Array<unsigned char, 2> editFrame;   // image domain grown by 1; the ring stays 1
    UndoStack undoStack{200};
    std::optional<ostrel::utility::PixelBox> pendingChange;
};

class Segmentation {
public:
    typedef ostrel::utility::Colour<unsigned char> Rgba;
    typedef classification::CellHistograms CellHistograms;

    // `threads`: the worker threads of every pool this object starts (its
    // engine's count); the member may be changed between stages.
    Segmentation(const blitz::Array<Rgba, 2>& image, Segmentation* parent, bool analysable, int threads);
    ~Segmentation();
    Segmentation(const Segmentation&) = delete;
    Segmentation& operator=(const Segmentation&) = delete;

    // Makes a patch that runs no analysis of its own see its parent's
    // analysis under the patch, through views.
    void shareParentAnalysis();
    void adoptFeatures(const blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2>& view,
                       const ostrel::utility::PixelBox& box);

    // The one write of every selection-based edit: editBuffer inside
    // editBox goes into `status`, recorded on `stack` when given.
    void commitEdit(StatusArray& status, UndoStack* stack);
    // After a cancel or out of memory: takes back the steps the failed call
    // recorded (see UndoStack::rollBackCall), never the caller's own edits.
    void rollBackCall();
    void writeStatusBlock(StatusArray& status, const StatusArray& block);

    void select(const zembra::SelectionArea& area, StatusArray& status, int mode, unsigned char newStatus,
                unsigned char writeMask, unsigned char otherStatus, unsigned char allowMask, int level,
                ostrel::utility::ProgressRange range);

    // Analysis-driven edits on the edit state the last selection left; each
    // commits once on the session's undo stack. Calling thread only; a
    // cancel from `range` or bad_alloc propagates with nothing committed.
    //
    // Fills the Unassigned holes of the selection that a square of size + 1
    // pixels bridges (size 0 does nothing).
    void despeckleSelection(StatusArray& status, int size, ostrel::utility::ProgressRange range);
    // Gives the free pixels of `status` (over `region` when given) the status
    // opposite to `marked` and lays a Blend band, edge-scale wide, along the
    // border; recorded on `stack` when given.
    void autoFillRegion(StatusArray& status, const std::optional<ostrel::utility::PixelBox>& region,
                        unsigned char marked, float blendFactor, UndoStack* stack,
                        ostrel::utility::ProgressRange range);
    // Grows a Keep or Drop selection along the gradient levels up to the
    // opposite status, fills its enclosed holes (label modes) and lays Blend
    // where the two sides meet.
    void autoComplex(StatusArray& status, ostrel::utility::ProgressRange range, float blendFactor);

    void addPendingChange(const ostrel::utility::PixelBox& box);
    std::optional<ostrel::utility::PixelBox> takePendingChange();
    void makeEditBoxEmpty() { edit.editBox = ostrel::utility::PixelBox(1, 0, 0, 0); }

    // The segmentation whose labels a label-based edit reads.
    Segmentation& labelTarget() { return (parent && !ownAnalysis) ? *parent : *this; }
    ostrel::utility::PixelBox imageDomain() const { return ostrel::utility::PixelBox::domainOf(inputImage); }

    // Analysis stages. Calling thread; the pools they start are joined
    // before they return.

    // The whole pipeline: features, classification, refinement, label
    // refinement, masking by `mask` (when given) and partition. The
    // classification's level floods run on a thread of their own beside the
    // refinement; both are joined before anything is raised.
    void analyse(const blitz::Array<unsigned char, 2>* mask, ostrel::utility::ProgressRange range);
    // The five refinement steps; true when any of them recomputed.
    bool refineSegmentation(ostrel::utility::ProgressRange range);
    void storeAnalysisParams(const AnalysisParams& p);

    // Feature image from workingImage (copied from inputImage when not
    // ready); skipped while featureStage is 2. Reports every band of the
    // copy and every work item. Raises ZeExCancel or the worker-failure text
    // after the pool's join; a whole working image then survives for the
    // next run.
    void computeFeatures(ostrel::utility::ProgressRange range);
    // Cleans single pixels out of regionLabels and renumbers the regions as
    // connected components 0..regionCount - 1; does nothing at imageTol <= 1.
    // A cancel from `range` leaves the labels half done: the stored settings
    // are cleared, so the next run floods them again.
    void refineLabels(ostrel::utility::ProgressRange range);
    // classLabels := the classes at level max(partitionLevel, 0), then (at
    // imageTol > 1) every region takes its majority class.
    void partition(ostrel::utility::ProgressRange range);

    // First watershed: the modes of every cell histogram of each channel,
    // skipped per channel when featureTol is unchanged and not forced.
    // Returns true when any channel was recomputed.
    bool runWatershedFirst(bool forced, ostrel::utility::ProgressRange range);
    bool watershedFirst(bool forced, int channel, ostrel::utility::ProgressRange range);
    // How many mode records the cells of a channel give, the sentinel included.
    std::size_t countModeRecords(int channel) const;
    // Appends the modes of h, the last one without a valley.
    static void findModes(const Histogram1D& h, std::vector<ModeRecord>& records, float ratio);
    // Saddle heights and peak distances of h's records, and h.bestRecord.
    static void rankValleys(Histogram1D& h, std::vector<ModeRecord>& records);

    // The region outlines of the last analysis, as float (row, column)
    // polylines (given empty). Writes -1 into regionLabels outside
    // analysisBox; reports through `range` while it traces the boundaries.
    void buildEdgePolylines(FloatPolylines& out, ostrel::utility::ProgressRange range);

    // Segmentation refinement steps, on the calling thread (the updaters run
    // worker pools and join them before returning). Each returns true when it
    // recomputed its output; a step given forced = false skips itself when
    // its stored settings match. ZeExCancel from a progress report or a
    // worker, "Unhandled exception in worker thread." from a failed worker.
    bool runHistogramUpdater(ostrel::utility::ProgressRange range);
    bool runGradientUpdaters(bool forced, ostrel::utility::ProgressRange range);
    bool pixelStatistics(bool forced, ostrel::utility::ProgressRange range);
    bool finalWatershed(bool forced, ostrel::utility::ProgressRange range);
    // gradientLevels over analysisBox grown by 2 (reallocated and zeroed,
    // hearing a cancel through `range`, when its domain differs),
    // gradientLevelsInBox its view over analysisBox.
    void bindGradientLevels(const ostrel::utility::ProgressRange& range = ostrel::utility::ProgressRange());
    // Edge width of one cell from the best valleys of its channels, within
    // [lower, upper]; upper when no channel has two modes.
    int cellEdgeWidth(const CellHistograms& cell, int lower, int upper) const;

    // What the cut-out reads: imageDomain(), the analysed image, the worker
    // count of its pools and the alpha below which a source pixel is left
    // alone. It edits the statuses only through autoFillRegion, recorded on
    // sessionUndoStack() or a stack of its own, and through those stacks'
    // undo.
    const blitz::Array<Rgba, 2>& analysedImage() const { return inputImage; }
    int workerThreads() const { return threads; }
    float alphaThreshold() const { return analysis.alphaThreshold; }
    UndoStack& sessionUndoStack() { return edit.undoStack; }

    // The session's image, its parent's analysis object (patches only) and
    // whether it runs an analysis of its own.
    blitz::Array<Rgba, 2> inputImage;
    Segmentation* parent;
    unsigned char ownAnalysis;
    int threads;
    AnalysisArrays analysis;
    ClassificationState classes;
    EditState edit;

private:
    bool allowed(unsigned char s) const { return statusEditAllowed(s, edit.editOtherStatus, edit.editAllowMask); }
    unsigned char newByte(unsigned char s) const {
        return (unsigned char)((s & ~edit.editWriteMask) | (edit.editStatus & edit.editWriteMask));
    }
    void fillEnclosedSpecks(StatusArray& status, int size, ostrel::utility::ProgressRange range);
    void paintSelection(const zembra::SelectionArea& area, const StatusArray& status);
    class FloodMarks;
    void floodSelectSameLabel(const zembra::SelectionArea& area, const StatusArray& status,
                              const blitz::Array<int32_t, 2>& labels, std::vector<bool>* marks, FloodMarks& taken);
    void growIntoMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                              const std::vector<bool>& marks, FloodMarks& taken);
    void markTouchedLabels(const zembra::SelectionArea& area, const StatusArray& status,
                           const blitz::Array<int32_t, 2>& labels, std::vector<bool>& marks);
    void selectMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                            const std::vector<bool>& marks);
};

}  // namespace classification

#endif
