/*
 * Ends up to two engine sessions on the command thread while keeping alive the images, mask or
 * patch that go with them. The sessions are either given to the constructor or taken out of a
 * holder by prepare, and sessionsGiven_ tells which. What the command owns is released in
 * hasFinished, or by the destructor if that is not reached.
 */
#include "model/ZeCmdEndSession.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/PixelState.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"

#include <QCoreApplication>

#include "zembra.h"

namespace {

QString describe()
{
    return QCoreApplication::translate("ZeCmdEndSession", "Ending Session...");
}

}  // namespace

ZeCmdEndSession::ZeCmdEndSession(GmModel* model, ZeSession* first, ZeSession* second, OvSourceImage* image,
                                 OvSourceImage* secondImage)
    : ZembraCommand(model, describe()), first_(first), second_(second), sessionsGiven_(first || second),
      image_(image), secondImage_(secondImage)
{
    // Images without a session: a begin-session still queued may start one
    // on their pixels before this runs; prepare then ends that one.
    if (!sessionsGiven_ && (image || secondImage))
        holder_ = model->imageSmeg();
}

ZeCmdEndSession::ZeCmdEndSession(GmModel* model, ZeSession* first, ZeSession* second, const QImage& workingPixels)
    : ZembraCommand(model, describe()), first_(first), second_(second), sessionsGiven_(true),
      workingPixels_(workingPixels)
{
}

ZeCmdEndSession::ZeCmdEndSession(GmModel* model, SegmentationStuff* holder, Shape* shape)
    : ZembraCommand(model, describe()), holder_(holder)
{
    if (shape)
        oldState_ = shape->takePixelState();
}

ZeCmdEndSession::ZeCmdEndSession(GmModel* model, GmRegion* patch)
    : ZembraCommand(model, describe()), holder_(patch ? patch->smeg() : nullptr), patch_(patch)
{
}

ZeCmdEndSession::~ZeCmdEndSession()
{
    // A discarded command still frees what it was given.
    delete patch_.data();
}

QString ZeCmdEndSession::argsString() const
{
    return pointerText(first_) + QStringLiteral(", ") + pointerText(second_);
}

bool ZeCmdEndSession::prepare()
{
    if (sessionsGiven_)
        return true;
    if (!holder_)
        return false;
    first_ = holder_->session();
    // The holder's slots are emptied before the command runs, so nobody can fetch from it a
    // session that is about to end.
    holder_->setSession(nullptr);
    // A holder without an owner has the same session in both slots (see ZeCmdBeginSession).
    // Clearing the analysis slot first keeps second_ from naming that session again.
    if (!holder_->owner()) {
        holder_->setAnalysisSession(nullptr);
        holder_->sessionChanged();
    }
    second_ = holder_->analysisSession();
    holder_->setAnalysisSession(nullptr);
    holder_->sessionChanged();
    return first_ || second_;
}

void ZeCmdEndSession::execute()
{
    status_ = ZeEndSession(first_);
    // The same session given twice is ended once.
    if (second_ && second_ != first_)
        status_ = ZeEndSession(second_);
}

void ZeCmdEndSession::hasFinished()
{
    // If this throws, the owned objects stay with the command until its destructor frees them.
    throwOnEngineError(status_);
    // Only the form that carries the document's image resets the undo counts; ending a patch's
    // sessions leaves them alone.
    if (image_)
        model()->setUndoRedoCounts(0, 0);
    image_.reset();
    secondImage_.reset();
    oldState_.reset();
    workingPixels_ = QImage();
    // The QPointer becomes null with this delete, so the one in the destructor then does nothing.
    delete patch_.data();
}
