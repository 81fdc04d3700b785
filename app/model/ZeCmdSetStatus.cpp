/*
 * Passes the command's own block of statuses to the engine through the image session, then checks
 * the result and refreshes the status display.
 */
#include "model/ZeCmdSetStatus.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

ZeCmdSetStatus::ZeCmdSetStatus(GmModel* model, const QImage& statuses)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdSetStatus", "Setting Status Image...")),
      statuses_(statuses)
{
}

bool ZeCmdSetStatus::prepare()
{
    session_ = model()->imageSmeg()->session();
    statusImage_ = model()->statusArray()->engineStatusImage();
    // Only the session decides here; the status image is passed on as found.
    return session_ != nullptr;
}

void ZeCmdSetStatus::execute()
{
    result_ = ZeSetStatus(session_, statusImage_, &statuses_.selection());
}

void ZeCmdSetStatus::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
