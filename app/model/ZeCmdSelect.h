// Changes statuses under a mask: a brush stroke, a patch or the whole image
// ("Making Selection..."), or a forced edge ("Creating Forced Edge...").
//   constructor, prepare, hasFinished   main thread
//   execute                             command thread: reads only what
//                                       prepare copied into the command
// The mask the engine reads is the command's own copy (the stroke's
// rendering, the forced edge's mask taken when the command is made, the
// patch's mask), so deleting the target while the command waits or runs is
// harmless.
#ifndef ORVANE_ZECMDSELECT_H
#define ORVANE_ZECMDSELECT_H

#include <QPointer>

#include <memory>

#include "model/ZeMaskCopy.h"
#include "model/ZembraCommand.h"

class ForcedEdge;
class GmBrushing;
class GmRegion;
class SegmentationStuff;

class ZeCmdSelect : public ZembraCommand {
    Q_OBJECT
public:
    // The arguments are the engine's own: pixels whose status is one of
    // `otherStatus` become `newStatus`; `mode` says which pixels the
    // selection reaches (the stroke's own, or the analysis' regions it
    // touches).

    // A brush stroke ("Brushing..."), owned by the command from now on. The
    // holder is the active patch's, or the image's; `strength` is the brush
    // parameter "Strength" (0..7: how far the selection grows);
    // skipAutoComplex 0 lets a keep or drop stroke run the engine's
    // auto-complex step.
    ZeCmdSelect(GmModel* model, GmBrushing* stroke, ZeStatus otherStatus, ZeStatus newStatus, ZeSelectMode mode,
                float strength, int skipAutoComplex);
    // Stamps a forced edge into the statuses ("Creating Forced Edge...").
    ZeCmdSelect(GmModel* model, ForcedEdge* edge);
    // "Making Selection..." over the whole image, or over a patch's mask
    // (the patch's own statuses, copied back to the image).
    static ZeCmdSelect* wholeImage(GmModel* model, ZeStatus otherStatus, ZeStatus newStatus);
    static ZeCmdSelect* inPatch(GmModel* model, GmRegion* patch, ZeStatus otherStatus, ZeStatus newStatus);
    ~ZeCmdSelect() override;

    QString argsString() const override;
    bool prepare() override;
    void execute() override;
    void hasFinished() override;
    bool affectsUndoStack() const override { return true; }

    ZeStatus otherStatus() const { return otherStatus_; }
    ZeStatus newStatus() const { return newStatus_; }
    ZeSelectMode mode() const { return mode_; }
    // What the engine's selection grows by; 0 for every form but a stroke.
    float strength() const { return strength_; }
    int result() const { return result_; }

private:
    enum Form { BrushForm, PatchForm, WholeImageForm, ForcedEdgeForm };

    ZeCmdSelect(GmModel* model, Form form, const QString& description);
    ZeCmdSelect(GmModel* model, GmRegion* patch, ZeStatus otherStatus, ZeStatus newStatus);

    Form form_;
    std::unique_ptr<GmBrushing> stroke_;
    QPointer<ForcedEdge> edge_;
    QPointer<GmRegion> patch_;
    QPointer<SegmentationStuff> holder_;
    ZeStatus otherStatus_ = 0;
    ZeStatus newStatus_ = 0;
    ZeSelectMode mode_ = ZE_SELECT_PAINT;
    int skipAutoComplex_ = 1;
    float strength_ = 0.0f;
    float blendMaskWidth_ = -1.0f;

    // Copied by prepare for execute.
    ZeMaskCopy mask_;
    ZeSelection selection_;
    ZeSession* session_ = nullptr;
    ZeSession* imageSession_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    bool patchHolder_ = false;
    bool selects_ = false;
    ZeStatus present_ = 0;
    int result_ = 0;
};

#endif
