#include "model/ZeCmdNewStatusImage.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdNewStatusImage::ZeCmdNewStatusImage(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdNewStatusImage", "Creating New Status Image..."))
{
}

bool ZeCmdNewStatusImage::prepare()
{
    engine_ = model()->engine();
    working_ = model()->workingImageBlock();
    return true;
}

void ZeCmdNewStatusImage::execute()
{
    statusImage_ = ZeNewStatusImage(engine_, working_.width, working_.height, working_.rowBytes, working_.format,
                                    working_.pixels);
}

void ZeCmdNewStatusImage::hasFinished()
{
    model()->setStatusImageFromEngine(statusImage_);
    model()->refreshStatusDisplay();
}
