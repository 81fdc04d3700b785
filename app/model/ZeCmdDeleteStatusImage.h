// Drops the document's status image. The status array lets go of the
// engine's buffer at construction, so nothing shows it any more; the engine
// frees the image with its session or at finish.
#ifndef ORVANE_ZECMDDELETESTATUSIMAGE_H
#define ORVANE_ZECMDDELETESTATUSIMAGE_H

#include "model/ZembraCommand.h"

struct ZeImage;

class ZeCmdDeleteStatusImage : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdDeleteStatusImage(GmModel* model);
    // An image the status array no longer shows (a change of resolution
    // kept it aside); the array is left alone.
    ZeCmdDeleteStatusImage(GmModel* model, ZeImage* released);
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    void detach();

    ZeImage* statusImage_ = nullptr;
    int status_ = 1;
};

#endif
