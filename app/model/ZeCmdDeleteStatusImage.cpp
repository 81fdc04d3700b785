/*
 * Has the engine delete a status image on the command thread. One constructor takes the image the
 * status array shows and detaches it at once; the other takes an image already set aside.
 * hasFinished clears the array and refreshes the display only if no engine image has been
 * installed since.
 */
#include "model/ZeCmdDeleteStatusImage.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdDeleteStatusImage::ZeCmdDeleteStatusImage(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdDeleteStatusImage", "Deleting Status Image...")),
      statusImage_(model->statusArray()->engineStatusImage())
{
    // Must follow the initialiser that saved the pointer, because detach clears it in the array.
    detach();
}

ZeCmdDeleteStatusImage::ZeCmdDeleteStatusImage(GmModel* model, ZeImage* released)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdDeleteStatusImage", "Deleting Status Image...")),
      statusImage_(released)
{
}

void ZeCmdDeleteStatusImage::detach()
{
    GmStatusArray* array = model()->statusArray();
    array->setStatusImage(nullptr);
    // Receivers get null instead of a pointer to an empty image.
    emit model()->statusImageChanged(array->statusImage().isNull() ? nullptr : &array->statusImage());
}

void ZeCmdDeleteStatusImage::execute()
{
    status_ = ZeDeleteStatusImage(statusImage_);
}

void ZeCmdDeleteStatusImage::hasFinished()
{
    throwOnEngineError(status_);
    // A status image installed meanwhile (a change of resolution taken
    // back puts the one of before back at once) stays.
    if (model()->statusArray()->engineStatusImage())
        return;
    detach();
    model()->refreshStatusDisplay();
}
