/*
 * Begins the engine session on the working image's pixels. prepare collects the engine, the pixel
 * block and the holder, execute works from those stored values, and hasFinished publishes the
 * session only if it was begun and the holder still exists.
 */
#include "model/ZeCmdBeginSession.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

ZeCmdBeginSession::ZeCmdBeginSession(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdBeginSession", "Beginning Session...")),
      preservation_(model->pendingPreservation())
{
}

QString ZeCmdBeginSession::argsString() const
{
    return pointerText(session_);
}

bool ZeCmdBeginSession::prepare()
{
    engine_ = model()->engine();
    working_ = model()->workingImageBlock();
    holder_ = model()->imageSmeg();
    // execute tests this plain flag rather than the QPointer, which is cleared when the holder is
    // destroyed.
    holderAlive_ = !holder_.isNull();
    return true;
}

void ZeCmdBeginSession::execute()
{
    if (!holderAlive_)
        return;
    session_ = ZeBeginSession(engine_, working_.width, working_.height, working_.rowBytes, working_.format,
                              working_.pixels);
    // The engine's defaults are copied here, so hasFinished passes on the command's own copy.
    if (ZeSession* session = session_)
        defaults_ = session->analysis;
}

void ZeCmdBeginSession::hasFinished()
{
    // A failed begin leaves the image without a session; later commands
    // that need one fail their prepare.
    if (!holder_ || !session_)
        return;
    holder_->setSession(session_);
    if (!holder_->owner()) {
        holder_->setAnalysisSession(session_);
        holder_->sessionChanged();
    }
    model()->sessionBegun(&defaults_, preservation_);
}
