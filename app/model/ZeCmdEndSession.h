// Ends engine sessions and then frees what used their pixels and masks:
//  - the image session (and its analysis session) with the document's
//    images, which are deleted only after the engine let go of them;
//  - a patch holder's sessions, keeping the patch shape's old mask alive;
//  - a deleted patch's sessions, deleting the patch afterwards;
//  - an image session a change of resolution kept aside, with the working
//    pixels it was begun on.
// Whatever it owns is also freed when it is discarded.
#ifndef ORVANE_ZECMDENDSESSION_H
#define ORVANE_ZECMDENDSESSION_H

#include <QImage>
#include <QPointer>

#include <memory>

#include "model/PointerText.h"
#include "model/ZembraCommand.h"

class GmRegion;
class OvSourceImage;
class PixelState;
class SegmentationStuff;
class Shape;
struct ZeSession;

class ZeCmdEndSession : public ZembraCommand {
    Q_OBJECT
public:
    // Takes ownership of the images (either may be null).
    ZeCmdEndSession(GmModel* model, ZeSession* first, ZeSession* second, OvSourceImage* image,
                    OvSourceImage* secondImage);
    // A patch ending its engine work: the shape's saved state is taken out
    // now (the shape gets a new, empty one) and freed when finished.
    ZeCmdEndSession(GmModel* model, SegmentationStuff* holder, Shape* shape);
    // A deleted patch: ends its sessions, then deletes it (owned from now).
    ZeCmdEndSession(GmModel* model, GmRegion* patch);
    // The sessions of a working image that is no longer the source's own,
    // which stays alive until they have ended.
    ZeCmdEndSession(GmModel* model, ZeSession* first, ZeSession* second, const QImage& workingPixels);
    ~ZeCmdEndSession() override;

    QString argsString() const override;
    bool prepare() override;
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    ZeSession* first_ = nullptr;
    ZeSession* second_ = nullptr;
    bool sessionsGiven_ = false;
    std::unique_ptr<OvSourceImage> image_;
    std::unique_ptr<OvSourceImage> secondImage_;
    QPointer<SegmentationStuff> holder_;
    QPointer<GmRegion> patch_;
    std::unique_ptr<PixelState> oldState_;
    QImage workingPixels_;
    int status_ = 1;
};

#endif
