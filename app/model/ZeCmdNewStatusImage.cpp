/*
 * Lets the engine build a status image from the working pixels, then lays the pending restored
 * statuses over it in execute, before hasFinished gives the image to the model.
 */
#include "model/ZeCmdNewStatusImage.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"

#include <QCoreApplication>

#include <algorithm>

#include "zembra.h"

ZeCmdNewStatusImage::ZeCmdNewStatusImage(GmModel* model) : ZembraCommand(model, text()) {}

QString ZeCmdNewStatusImage::text()
{
    return QCoreApplication::translate("ZeCmdNewStatusImage", "Creating New Status Image...");
}

bool ZeCmdNewStatusImage::prepare()
{
    engine_ = model()->engine();
    working_ = model()->workingImageBlock();
    restored_ = model()->statusArray()->takePendingStatusImage();
    return true;
}

void ZeCmdNewStatusImage::execute()
{
    statusImage_ = ZeNewStatusImage(engine_, working_.width, working_.height, working_.rowBytes, working_.format,
                                    working_.pixels);
    ZeImage* image = statusImage_;
    // The loop reads one byte a pixel, so a restored image of another depth is ignored and the
    // engine's first statuses stand.
    if (!image || restored_.isNull() || restored_.depth() != 8)
        return;
    // As a set-status block writes them: pixels outside the working area
    // (0) stay outside, and a restored 0 changes nothing.
    const int width = std::min(image->width, restored_.width());
    // Images of different size are matched from the top left, over the part they share.
    const int height = std::min(image->height, restored_.height());
    for (int y = 0; y < height; ++y) {
        const uchar* in = restored_.constScanLine(y);
        uchar* out = image->pixels + size_t(y) * size_t(image->rowBytes);
        // Restored 4 over 2 gives 4; restored 0 over 2 leaves 2; restored 4 over 0 leaves 0.
        for (int x = 0; x < width; ++x)
            if (in[x] && out[x])
                out[x] = in[x];
    }
}

void ZeCmdNewStatusImage::hasFinished()
{
    model()->setStatusImageFromEngine(statusImage_);
    model()->refreshStatusDisplay();
}
