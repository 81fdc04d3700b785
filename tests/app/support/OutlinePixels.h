// Counting the object edges drawn over the image in a real window.
#ifndef ORVANE_OUTLINEPIXELS_H
#define ORVANE_OUTLINEPIXELS_H

#include "Screenshots.h"

#include "shell/OvMainWindow.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"

#include <QImage>
#include <QString>

// The outline pixels (the pen is pure blue) over the image in a grab of the
// window, which is saved under `shotName`.
inline int outlinePixels(OvMainWindow* window, const QString& shotName)
{
    const QImage shot = window->grab().toImage();
    shot.save(screenshotPath(shotName));
    GmZoomWidget* canvas = window->imageView()->canvas();
    const QRect shown(canvas->mapTo(window, canvas->imageRect().topLeft()), canvas->imageRect().size());
    int blue = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            blue += shot.pixel(x, y) == qRgb(0, 0, 255);
    return blue;
}

#endif
