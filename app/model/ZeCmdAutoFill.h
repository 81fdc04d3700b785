// Auto-fill ("Auto-Filling..."): unassigned pixels take the status that the
// engine grows from the marked ones (fill value 4: drop marked, fills keep;
// 2: keep marked, fills drop; 0: both), in the whole image or inside a patch
// through its sub-session. prepare and hasFinished run on the main thread,
// execute on the command thread.
#ifndef ORVANE_ZECMDAUTOFILL_H
#define ORVANE_ZECMDAUTOFILL_H

#include <QPointer>

#include "model/ZembraCommand.h"

class GmRegion;
class SegmentationStuff;
struct ZeImage;
struct ZeSession;

class ZeCmdAutoFill : public ZembraCommand {
    Q_OBJECT
public:
    // patch null: the whole image.
    ZeCmdAutoFill(GmModel* model, GmRegion* patch, int fillValue);

    QString argsString() const override;
    bool prepare() override;  // false without an image session, or a patch's session
    void execute() override;
    void hasFinished() override;
    bool affectsUndoStack() const override { return true; }

private:
    QPointer<SegmentationStuff> holder_;
    bool isPatch_;
    int fillValue_;
    float blendMaskWidth_;
    ZeSession* imageSession_ = nullptr;
    ZeSession* patchSession_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    int result_ = 1;
};

#endif
