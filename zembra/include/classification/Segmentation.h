// The per-session analysis object: the state of the edge analysis of one
// image and the state of its status edits (edit buffer, undo stack,
// pending changed box). Used only on the thread that calls the engine,
// apart from the analysis' own worker threads inside one call.
#ifndef ZEMBRA_CLASSIFICATION_SEGMENTATION_H
#define ZEMBRA_CLASSIFICATION_SEGMENTATION_H

#include "classification/GlobalClassification.h"
#include "classification/Histogram1D.h"
#include "UndoStack.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"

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
// 0..n-1 are ignored. Calling thread, which runs a worker pool for the
// regions; reports every 256 rows while it groups the pixels by region.
void processRegionList(std::vector<int32_t>& out, int n, const blitz::Array<int32_t, 2>& R,
                       const blitz::Array<int32_t, 2>& K, ostrel::utility::ProgressRange range);

class Segmentation {
public:
    typedef ostrel::utility::Colour<unsigned char> Rgba;
    typedef std::array<Histogram1D, 6> CellHistograms;

    Segmentation(const blitz::Array<Rgba, 2>& image, Segmentation* parent, bool analysable);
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
    void rollBackOpenGroup();
    void writeStatusBlock(StatusArray& status, const StatusArray& block);

    void select(const zembra::SelectionArea& area, StatusArray& status, int mode, unsigned char newStatus,
                unsigned char writeMask, unsigned char otherStatus, unsigned char allowMask, int level,
                ostrel::utility::ProgressRange range);

    void addPendingChange(const ostrel::utility::PixelBox& box);
    std::optional<ostrel::utility::PixelBox> takePendingChange();
    void makeEditBoxEmpty() { editBox = ostrel::utility::PixelBox(1, 0, 0, 0); }

    // The segmentation whose labels a label-based edit reads.
    Segmentation& labelTarget() { return (parent && !ownAnalysis) ? *parent : *this; }
    ostrel::utility::PixelBox imageDomain() const { return ostrel::utility::PixelBox::domainOf(inputImage); }

    // Analysis stages (built with the analysis pipeline). Calling thread;
    // the pools they start are joined before they return.

    // Feature image from workingImage (copied from inputImage when not
    // ready); skipped while featureStage is 2. Reports nothing. Raises
    // ZeExCancel or the worker-failure text after the pool's join; the
    // working image then survives for the next run.
    void computeFeatures(ostrel::utility::ProgressRange range);
    // Cleans single pixels out of regionLabels and renumbers the regions as
    // connected components 0..regionCount - 1; does nothing at imageTol <= 1.
    void refineLabels();
    // classLabels := the classes at level max(partitionLevel, 0), then (at
    // imageTol > 1) every region takes its majority class.
    void partition(ostrel::utility::ProgressRange range);

    // Members, in the order the analysis stages know them.
    AnalysisParams analysisSettings;
    AnalysisParams storedParams[7];
    unsigned char channelEnabled[6];
    blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> features;
    ostrel::utility::PixelBox analysisBox;
    blitz::Array<CellHistograms, 2> cellHistograms;
    blitz::Array<unsigned char, 2> edgeScale;
    blitz::Array<ostrel::utility::Vec<unsigned char, 3>, 2> gradientLevels;
    blitz::Array<ostrel::utility::Vec<unsigned char, 3>, 2> gradientLevelsInBox;
    int regionCount;
    std::vector<ModeRecord> modeRecords[6];
    blitz::Array<int32_t, 2> regionLabels;
    blitz::Array<int32_t, 2> regionLabelsInBox;
    Histogram1D unitHistogram;
    float levelScale;

    unsigned char editStatus;
    ostrel::utility::PixelBox editBox;
    int editMode;
    unsigned char editWriteMask;
    unsigned char editOtherStatus;
    unsigned char editAllowMask;
    Segmentation* parent;
    GlobalClassification globalClassification;

    blitz::Array<Rgba, 2> inputImage;
    blitz::Array<Rgba, 2> workingImage;
    int workingImageReady;
    int featureStage;
    blitz::Array<unsigned char, 2> editBuffer;  // interior of editFrame
    blitz::Array<unsigned char, 2> editFrame;   // image domain grown by 1; the ring stays 1
    UndoStack undoStack;
    std::optional<ostrel::utility::PixelBox> pendingChange;
    int textureSmoothing;
    float alphaThreshold;
    blitz::Array<int32_t, 2> classLabels;
    blitz::Array<int32_t, 2> classLabelBacking;
    float tPercent;
    int maxColourBits;
    int partitionLevel;
    int classCount;
    unsigned char ownAnalysis;
    int outlinePointMode;
    float outlineSimplify;
    float outlineSmooth;
    // The feature workers' counter and cancel and failure flags.
    ostrel::utility::WorkDispenser featureDispenser;

private:
    bool allowed(unsigned char s) const { return statusEditAllowed(s, editOtherStatus, editAllowMask); }
    unsigned char newByte(unsigned char s) const {
        return (unsigned char)((s & ~editWriteMask) | (editStatus & editWriteMask));
    }
    void paintSelection(const zembra::SelectionArea& area, const StatusArray& status);
    void floodSelectSameLabel(const zembra::SelectionArea& area, const StatusArray& status,
                              const blitz::Array<int32_t, 2>& labels, std::vector<bool>* marks);
    void growIntoMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                              const std::vector<bool>& marks);
    void markTouchedLabels(const zembra::SelectionArea& area, const StatusArray& status,
                           const blitz::Array<int32_t, 2>& labels, std::vector<bool>& marks);
    void selectMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                            const std::vector<bool>& marks);
};

}  // namespace classification

#endif
