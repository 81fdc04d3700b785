// The edge-detection state of the whole image or of one patch: the options
// the user sets, the engine sessions the commands begin for it, the outlines
// of its last analysis, whether it is analysed on its own and the analysis
// command in flight.
//
// Main thread only. The session slots are read and written by the engine
// commands in their prepare and hasFinished steps; the sessions belong to
// the engine and are ended by ZeCmdEndSession, which takes them out first.
#ifndef ORVANE_SEGMENTATIONSTUFF_H
#define ORVANE_SEGMENTATIONSTUFF_H

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "model/EdgePolylineSet.h"
#include "values/EDOs.h"

class GmModel;
class GmRegion;
class ZeCmdAnalyseImage;
struct ZeSession;

class SegmentationStuff : public QObject {
    Q_OBJECT
public:
    // Default options; a patch's holder starts from the image holder's
    // options with its shown values reverted to the applied ones.
    // The model holds the image's holder and every patch's.
    explicit SegmentationStuff(GmModel* model = nullptr, GmRegion* owner = nullptr);
    // From a saved map ("isChecked_", "edos_").
    SegmentationStuff(GmModel* model, const QVariant& saved, GmRegion* owner);
    // The meta-type system's copy: a new default holder without owner or
    // model.
    SegmentationStuff(const SegmentationStuff& other);
    ~SegmentationStuff() override;

    QVariant toVariant() const;

    // Commits the options, cancels the previous analysis and submits a new
    // one (runningAnalysis() until the command is gone). A panel showing the
    // analysis listens to that command's destroyed() itself.
    void analyse();
    // Rebuilds the outlines from the analysis session and repaints the image.
    void sessionChanged();
    bool hasAnalysedSession() const;
    bool isAnalysing() const;

    GmRegion* owner() const { return owner_; }
    EDOs& options() { return options_; }
    const EDOs& options() const { return options_; }
    EdgePolylineSet& outlines() { return outlines_; }
    const EdgePolylineSet& outlines() const { return outlines_; }
    ZeSession* session() const { return session_; }
    void setSession(ZeSession* session) { session_ = session; }
    ZeSession* analysisSession() const { return analysisSession_; }
    void setAnalysisSession(ZeSession* session) { analysisSession_ = session; }
    bool isChecked() const { return checked_; }
    // Stores the flag; the model emits smegChanged.
    void setChecked(bool checked);
    ZeCmdAnalyseImage* runningAnalysis() const;

private:
    GmModel* model_ = nullptr;
    GmRegion* owner_ = nullptr;
    EDOs options_;
    EdgePolylineSet outlines_;
    ZeSession* session_ = nullptr;
    ZeSession* analysisSession_ = nullptr;
    bool checked_ = false;
    QPointer<QObject> runningAnalysis_;
};

Q_DECLARE_METATYPE(SegmentationStuff)

#endif
