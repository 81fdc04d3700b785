// The floating patch panels in a real window: a window with a rectangle
// patch made active (so both panels show), and a screenshot with the panels
// drawn where they float (a grab() of the window leaves them out).
#ifndef ORVANE_PATCHPANELS_H
#define ORVANE_PATCHPANELS_H

#include "TestHelpers.h"

#include "files/DroppedImages.h"
#include "formats/NamedImage.h"
#include "model/GmModel.h"
#include "model/RectRegion.h"
#include "shell/OvMainWindow.h"
#include "workspace/GmSubWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QUrl>

// Puts the window's panels in their default places, gives it a green
// 600 x 400 photo and draws a rectangle patch from `from` to `to` that is
// made active. False (with a failure) when the patch is not the active one.
inline bool showPatchOnGreenPhoto(OvMainWindow* window, const QPointF& from, const QPointF& to)
{
    QApplication::processEvents();
    window->setDefaultSubWindowStateSlot();
    QImage photo(600, 400, QImage::Format_RGB32);
    photo.fill(qRgb(20, 160, 60));
    window->receivedImageSlot(NamedImage(photo, QUrl(QStringLiteral("http://127.0.0.1:9/patch.png"))));
    EXPECT_TRUE(waitIdle(window->zembraThread()));
    auto* patch = new RectRegion(GmModel::instance(), from);
    patch->rectangle().dragCornerTo(to);
    patch->startSubSession(nullptr);
    EXPECT_TRUE(waitIdle(window->zembraThread()));
    EXPECT_EQ(GmModel::instance()->activeRegion(), patch);
    if (GmModel::instance()->activeRegion() != patch)
        return false;
    emit GmModel::instance()->activeRegionReady(patch);
    QApplication::processEvents();
    return true;
}

// `bare` (a grab of the window) with each of `panels` drawn where it floats.
inline QImage withFloatingPanels(const QImage& bare, const OvMainWindow* window, const QList<GmSubWindow*>& panels)
{
    QImage shot = bare;
    QPainter painter(&shot);
    for (GmSubWindow* panel : panels)
        painter.drawImage(panel->pos() - window->pos(), panel->grab().toImage());
    return shot;
}

#endif
