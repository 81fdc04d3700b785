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

#include <functional>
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
    // A brush stroke ("Brushing..."), owned by the command from now on. The
    // holder is the active patch's, or the image's; scope 0 exact, 1 local,
    // 2 global; skipAutoComplex 0 lets a keep or drop stroke run the
    // engine's auto-complex step.
    ZeCmdSelect(GmModel* model, GmBrushing* stroke, int mode, int status, int scope, int skipAutoComplex);
    // A patch, or the whole image with none ("Making Selection...").
    ZeCmdSelect(GmModel* model, GmRegion* patch, int mode, int status);
    // Stamps a forced edge into the statuses ("Creating Forced Edge...").
    ZeCmdSelect(GmModel* model, ForcedEdge* edge);
    ~ZeCmdSelect() override;

    QString argsString() const override;
    bool prepare() override;
    void execute() override;
    void hasFinished() override;
    bool affectsUndoStack() const override { return true; }

    // The brush parameter "Strength" as the brush tools show it; 0 until the
    // tools set a source.
    static void setStrengthSource(std::function<float()> source);

    int mode() const { return mode_; }
    int status() const { return status_; }
    int result() const { return result_; }

private:
    enum Form { BrushForm, PatchForm, WholeImageForm, ForcedEdgeForm };

    ZeCmdSelect(GmModel* model, Form form, const QString& description);

    Form form_;
    std::unique_ptr<GmBrushing> stroke_;
    QPointer<ForcedEdge> edge_;
    QPointer<GmRegion> patch_;
    QPointer<SegmentationStuff> holder_;
    int mode_ = 0;
    int status_ = 0;
    int scope_ = 0;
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
