// A session on one 8-bit RGBA image, or a patch sub-session of it. Owns the
// analysis object, the variables, the published outline array and the
// working images of its patch. Used on the caller's thread only.
#ifndef ZEMBRA_ZEINSESSION_H
#define ZEMBRA_ZEINSESSION_H

#include "zembra.h"
#include "SelectionArea.h"
#include "ZeInImage.h"
#include "ZeInProgress.h"
#include "ZePolylineArray.h"
#include "ZeSigned.h"
#include "classification/Segmentation.h"

#include <map>
#include <memory>
#include <vector>

namespace zembra {

class Variables;

// The caller's records of one Generate Mask call, checked by the entry point.
struct MaskRecords {
    const ZeForcedEdgeRecord* edges;
    uint32_t edgeCount;
    float fillWidth;
    float blendRatio;
    const ZeMaskRegion* regions;
    uint32_t regionCount;
};

class ZeInSession : public ZeSession, public ZeSigned {
public:
    typedef ostrel::utility::Colour<unsigned char> Rgba;

    // Both constructors may throw (ZeExCancel when the build is cancelled);
    // nothing is left registered then.
    ZeInSession(ZeEngine* engine, int width, int height, int rowBytes, const void* pixels);
    ZeInSession(ZeInSession* parent, const ZeSelection& patch, bool analysable);
    // Ends the sub-sessions first, children before parents.
    virtual ~ZeInSession();
    ZeInSession(const ZeInSession&) = delete;
    ZeInSession& operator=(const ZeInSession&) = delete;

    void takeChangedRegion();
    // The image an operation of this session edits for the caller's image.
    ZeInImage& workingImageFor(ZeInImage& image);

    void refreshVariables();
    void resetVariables();
    int setAnalysisParameters(const AnalysisOptions& options);
    int setVariable(const char* name, float x);
    const ZeVariable* findVariable(const char* name) const;
    void applyVariables();

    // Decides from the variables how much of the analysis runs, applies
    // them and runs it; `force` for a session not analysed yet.
    void runAnalysisStages(bool force, ostrel::utility::ProgressRange range);
    // Sub-sessions without an analysis of their own take this one's again.
    void shareAnalysisWithSubSessions();

    // Publishes polylines of (row, column) points as outlines/outlineCount,
    // replacing the previous ones; an empty list gives a non-null array with
    // count 0. May throw std::bad_alloc, leaving no outlines.
    void publishOutlines(const classification::FloatPolylines& lines);
    void publishOutlines(const classification::IntPolylines& lines);
    // Frees the published outlines: outlines null, outlineCount 0.
    void releaseOutlines();
    // After a completed analysis: copies "v-mdPt", "v-smplf" and "v-smth"
    // into the segmentation, traces its region outlines within `range` and
    // publishes them; count 0 (array non-null) when there are none. May throw
    // std::bad_alloc, leaving no outlines.
    void publishRegionOutlines(ostrel::utility::ProgressRange range);

    // Generate Mask's session operation at the output depth D
    // (cutout/Depth.h): 10 when the session still needs its analysis, else
    // the body's result (0, or 1 when nothing was written); cancel and
    // failures leave as exceptions after the changed region is published.
    // `output` is written only inside its own index range.
    template <class D>
    int generateMask(classification::Segmentation::ImageAt<D>& output,
                     const classification::Segmentation::ImageAt<D>& input, ZeInImage& statusImage,
                     const ostrel::utility::PixelBox* patch, const ostrel::matting::Float2& k,
                     const MaskRecords& records);

    ZeEngine* engine;
    ZeInSession* parent;
    blitz::Array<Rgba, 2> image;
    std::unique_ptr<ZeInProgress> buildProgress;
    ostrel::utility::ProgressRange buildRange;
    std::unique_ptr<classification::Segmentation> segmentation;
    std::unique_ptr<Variables> variableSet;
    std::vector<ZeInSession*> subSessions;
    std::unique_ptr<SelectionArea> selectionArea;
    std::map<const unsigned char*, std::unique_ptr<ZeInImage>> workingImages;
    bool analysable;

private:
    void publishVariables();

    ZePolylineArray outlineArray_;
};

}  // namespace zembra

#endif
