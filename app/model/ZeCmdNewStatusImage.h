// Creates the status image of the working image; the engine derives the
// first statuses from the pixels, and the statuses of a restored document,
// when the status array holds some, are written over them before any session
// edits the image, so that they are no undo step. hasFinished hands the
// image to the status array.
#ifndef ORVANE_ZECMDNEWSTATUSIMAGE_H
#define ORVANE_ZECMDNEWSTATUSIMAGE_H

#include <QImage>

#include "model/ZeImageBlock.h"
#include "model/ZembraCommand.h"

struct ZeEngine;
struct ZeImage;

class ZeCmdNewStatusImage : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdNewStatusImage(GmModel* model);
    // Its description, the first step of a session at a new factor.
    static QString text();
    bool prepare() override;
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    ZeEngine* engine_ = nullptr;
    ZeImageBlock working_;
    ZeImage* statusImage_ = nullptr;
    QImage restored_;
};

#endif
