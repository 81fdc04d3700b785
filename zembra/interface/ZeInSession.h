// A session on one 8-bit RGBA image, or a patch sub-session of it. Owns the
// analysis object, the variables, the published outline array and the
// working images of its patch. Used on the caller's thread only. Defined in
// ZeInSession.cpp.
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
