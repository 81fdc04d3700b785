// The main window with the blending panels and the background picker: the
// Edge Blending panel docked beside the canvas, Patch Properties floating
// for the active patch, and the picker in the palette choosing what the
// Cut-out view shows behind transparent pixels. Screenshots are checked at
// known pixels.
#include "Screenshots.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmRegion.h"
#include "model/RectRegion.h"
#include "options/BackgroundPicker.h"
#include "options/CommonBlendOptsWidget.h"
#include "options/ImageBlendingWindow.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionalProperties.h"
#include "workspace/FakeDock.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/ToolPalette.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

namespace main_window_blending_test {

namespace {

class MainWindowBlendingTest : public ShellFixture {
protected:
    // Opaque red on the left, fully transparent on the right.
    QString halfTransparentPhoto()
    {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, qRgba(255, 0, 0, 255));
        const QString file = path(QStringLiteral("half.png"));
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    // Pixels of the image that differ from the window's shot placed at `at`.
    static int differsAt(const QImage& shot, const QImage& own, const QPoint& at)
    {
        int count = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                count += (own.pixel(x, y) & 0xffffff) != (shot.pixel(at + QPoint(x, y)) & 0xffffff);
        return count;
    }
};

TEST_F(MainWindowBlendingTest, PanelsShowBesideTheCanvasAndForTheActivePatch)
{
    OvMainWindow* window = makeWindow();
    window->resize(1000, 700);
    window->show();
    ImageBlendingWindow* blending = window->blendingWindow();
    RegionalProperties* patchPanel = window->regionalProperties();
    ASSERT_NE(blending, nullptr);
    ASSERT_NE(patchPanel, nullptr);
    EXPECT_EQ(window->subWindows().indexOf(patchPanel), window->colourWorkspace() ? 1 : 0)
        << "after the colour workspace, before the docking panels";
    EXPECT_EQ(WorkspaceHooks::patchPanelToggle(), patchPanel->toggleAction());
    ASSERT_TRUE(window->fileHandler()->loadImage(halfTransparentPhoto()));
    waitUntilIdle();
    EXPECT_TRUE(blending->panel()->isEnabled());

    blending->setFloating(false, true);
    blending->userShow();
    auto* patch = new RectRegion(GmModel::instance(), QPointF(4, 4));
    patch->rectangle().dragCornerTo(QPointF(28, 40));
    patch->startSubSession(nullptr);
    waitUntilIdle();
    ASSERT_EQ(GmModel::instance()->activeRegion(), patch);
    emit GmModel::instance()->activeRegionReady(patch);
    QApplication::processEvents();

    ASSERT_TRUE(blending->isVisible());
    EXPECT_FALSE(blending->isWindow()) << "docked";
    EXPECT_TRUE(window->fakeDock()->holds(blending));
    ImageView* view = window->imageView();
    EXPECT_GE(blending->mapTo(window, QPoint(0, 0)).x(), view->mapTo(window, QPoint(view->width(), 0)).x());
    ASSERT_TRUE(patchPanel->isVisible());
    EXPECT_TRUE(patchPanel->isWindow()) << "always floats";
    EXPECT_EQ(patchPanel->pages()->currentIndex(), 1);

    // A short window scrolls its docked column: room for all of it.
    FakeDock* dock = window->fakeDock();
    window->resize(window->width(),
                   window->height() + dock->scrollArea()->widget()->minimumSizeHint().height() - dock->height());
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("main-window-blending.png"))));
    // Drawn in the window: at most 1 % of its pixels differ (edges blended
    // with what lies behind them).
    QWidget* panel = blending->panel();
    const QImage own = panel->grab().toImage();
    const int tolerance = own.width() * own.height() / 100;
    EXPECT_LE(differsAt(shot, own, panel->mapTo(window, QPoint(0, 0))), tolerance);
    QWidget* finder = window->edgeFinder();
    EXPECT_GT(differsAt(shot, own, finder->mapTo(window, QPoint(0, 0))), tolerance) << "elsewhere it does not match";
    // The panel's contents whole: on a small screen the panel may be
    // shrunk, its contents scrolled.
    QWidget* contents = patchPanel->widget();
    const QImage unprotected = contents->grab().toImage();
    EXPECT_TRUE(unprotected.save(screenshotPath(QStringLiteral("main-window-patch-properties.png"))));

    // Protecting the patch from the window's Patch menu redraws the panel's box.
    GmModel::instance()->patchAction(GmModel::ProtectAction)->trigger();
    waitUntilIdle();
    EXPECT_TRUE(patchPanel->protectBox()->isChecked());
    const QImage protectedShot = contents->grab().toImage();
    QCheckBox* box = patchPanel->protectBox();
    const QRect boxRect(box->mapTo(contents, QPoint(0, 0)), box->size());
    int changed = 0;
    for (int y = boxRect.top(); y <= boxRect.bottom(); ++y)
        for (int x = boxRect.left(); x <= boxRect.right(); ++x)
            changed += unprotected.pixel(x, y) != protectedShot.pixel(x, y);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(protectedShot.copy(0, 0, protectedShot.width(), boxRect.top()),
              unprotected.copy(0, 0, unprotected.width(), boxRect.top()))
        << "nothing above the box changes";
}

TEST_F(MainWindowBlendingTest, ThePickerChoosesTheCutoutBackground)
{
    OvMainWindow* window = makeWindow();
    window->resize(1000, 700);
    window->show();
    auto* picker = window->toolPalette()->findChild<BackgroundPicker*>();
    ASSERT_NE(picker, nullptr);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    QGridLayout* grid = window->toolPalette()->grid();
    grid->getItemPosition(grid->indexOf(picker), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(rowSpan, 2);
    EXPECT_EQ(columnSpan, 2);
    EXPECT_EQ(window->backgroundBrush(), picker->brush(0));

    ASSERT_TRUE(window->fileHandler()->loadImage(halfTransparentPhoto()));
    waitUntilIdle();
    ImageView* view = window->imageView();
    for (int i = 0; i < view->tabBar()->count(); ++i)
        if (view->tabBar()->tabText(i).remove(QLatin1Char('&')) == QStringLiteral("Cut-out"))
            view->tabBar()->setCurrentIndex(i);
    ASSERT_EQ(view->currentViewTab(), int(ImageView::Cutout));
    view->zoomTo100PercentSlot();
    QApplication::processEvents();

    GmZoomWidget* canvas = view->canvas();
    const QPoint opaque = canvas->imageRect().topLeft() + QPoint(4, 4);
    const QPoint clear = canvas->imageRect().topLeft() + QPoint(48, 24);
    auto pixel = [canvas](const QPoint& at) { return QColor(canvas->grab().toImage().pixel(at)); };
    EXPECT_EQ(pixel(opaque), QColor(Qt::red));
    EXPECT_EQ(pixel(clear), QColor(0, 0, 255)) << "the primary background behind transparent pixels";

    // A double click on the picker brings the checkerboard forward; the
    // canvas is told to repaint and shows it.
    QSignalSpy repaint(GmModel::instance(), &GmModel::rectDirty);
    QTest::mouseDClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(repaint.isEmpty());
    EXPECT_EQ(window->backgroundBrush().style(), Qt::TexturePattern);
    QApplication::processEvents();
    const QImage shot = canvas->grab().toImage();
    EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("main-window-checker-background.png"))));
    EXPECT_EQ(QColor(shot.pixel(opaque)), QColor(Qt::red));
    int light = 0, grey = 0;
    for (int x = 34; x < 62; ++x) {
        const QColor c(shot.pixel(canvas->imageRect().topLeft() + QPoint(x, 24)));
        light += c == QColor(Qt::white);
        grey += c == QColor(204, 204, 204);
    }
    EXPECT_GT(light, 4);
    EXPECT_GT(grey, 4);
}

}  // namespace

}  // namespace main_window_blending_test
