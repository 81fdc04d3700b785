// The floating patch panels (Color Workspace and Patch Properties) on small
// and large screens: wherever they are put, and after every view switch and
// a cut-out, each frame (title bar included) lies on the screen's available
// area, clear of the menu bar and of the status bar's message and progress.
#include "PatchPanels.h"
#include "Screenshots.h"
#include "ShellFixture.h"

#include "workspace/GmSubWindow.h"
#include "workspace/ImageView.h"
#include "workspace/ViewOptions.h"

#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

namespace floating_panels_test {

namespace {

class FloatingPanelsTest : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        OvMainWindow::setScreenAreaHook({});
    }

    // A window filling `screen` with a photo and an active rectangle patch,
    // so that both patch panels show.
    OvMainWindow* windowWithPatch(const QRect& screen)
    {
        OvMainWindow::setScreenAreaHook([screen](const QWidget*) { return screen; });
        QSettings().remove(QStringLiteral("PersistVersion"));
        OvMainWindow* window = makeWindow();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(screen);
        return showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)) ? window : nullptr;
    }

    static QList<GmSubWindow*> shownPanels(OvMainWindow* window)
    {
        QList<GmSubWindow*> shown;
        for (const char* name : {"Color Workspace", "Patch Properties"})
            if (GmSubWindow* panel = window->subWindowNamed(QLatin1String(name)))
                if (panel->isVisible())
                    shown.append(panel);
        return shown;
    }

    // A panel's frame as the platform reports it (the title bar in it).
    static QRect frameOf(const GmSubWindow* panel) { return panel->frameGeometry(); }

    static QRect globalRect(const QWidget* widget)
    {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }

    // The status bar's message and progress: everything left of the view options.
    static QRect statusMessageAndProgress(OvMainWindow* window)
    {
        QRect bar = globalRect(window->statusBar());
        if (ViewOptions* options = ViewOptions::instance())
            bar.setRight(options->mapToGlobal(QPoint(0, 0)).x() - 1);
        return bar;
    }

    void expectPanelsClear(OvMainWindow* window, const QRect& screen, const QString& shotName)
    {
        const QRect menu = globalRect(window->menuBar());
        const QRect status = statusMessageAndProgress(window);
        const QList<GmSubWindow*> shown = shownPanels(window);
        for (GmSubWindow* panel : shown) {
            const QRect frame = frameOf(panel);
            SCOPED_TRACE(panel->windowTitle().toStdString() + " " + str(frame));
            EXPECT_TRUE(screen.contains(frame)) << "screen " << str(screen);
            EXPECT_FALSE(frame.intersects(menu)) << "menu bar " << str(menu);
            EXPECT_FALSE(frame.intersects(status)) << "status bar " << str(status);
        }
        // Nor does one cover the other.
        if (shown.size() == 2) {
            EXPECT_FALSE(frameOf(shown[0]).intersects(frameOf(shown[1])))
                << str(frameOf(shown[0])) << " " << str(frameOf(shown[1]));
        }
        // The screenshot: the window with the panels drawn where they float;
        // the menu bar and the status bar's left part keep the window's own
        // pixels.
        const QImage bare = window->grab().toImage();
        const QImage shot = withFloatingPanels(bare, window, shown);
        shot.save(screenshotPath(shotName));
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        for (const QRect& kept : {menu, status}) {
            const QRect inShot = kept.translated(-origin);
            int covered = 0;
            for (int y = inShot.top(); y <= inShot.bottom(); y += 2)
                for (int x = inShot.left(); x <= inShot.right(); x += 2)
                    covered += bare.valid(x, y) && shot.pixel(x, y) != bare.pixel(x, y);
            EXPECT_EQ(covered, 0) << str(kept);
        }
    }
};

TEST_F(FloatingPanelsTest, PatchPanelsStayOnTheScreenClearOfTheMenuAndStatusBars)
{
    for (const QRect& screen : {QRect(0, 0, 1024, 768), QRect(0, 0, 1600, 1000)}) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        SCOPED_TRACE(size.toStdString());
        OvMainWindow* window = windowWithPatch(screen);
        ASSERT_TRUE(window);
        ASSERT_EQ(shownPanels(window).size(), 2);
        expectPanelsClear(window, screen, QStringLiteral("floating-panels-%1-opened.png").arg(size));

        ImageView* view = window->imageView();
        struct Step {
            const char* name;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"source", [&] { view->ensureViewTab(ImageView::Source, ImageView::Source); }},
            {"workspace", [&] { view->ensureViewTab(ImageView::Workspace, ImageView::Workspace); }},
            // A window manager that loses the frame's offset on a hide puts
            // the title bar above the screen: the next show brings it back.
            {"moved-up",
             [&] {
                 GmSubWindow* colour = window->subWindowNamed(QStringLiteral("Color Workspace"));
                 colour->move(colour->x(), screen.top() - 25);
                 view->ensureViewTab(ImageView::Source, ImageView::Source);
                 view->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
             }},
            {"cutout",
             [&] {
                 window->generateMaskSlot();
                 waitUntilIdle();
             }},
            {"back", [&] { view->ensureViewTab(ImageView::Workspace, ImageView::Workspace); }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            QApplication::processEvents();
            expectPanelsClear(window, screen, QStringLiteral("floating-panels-%1-%2.png").arg(size, step.name));
        }
        EXPECT_EQ(shownPanels(window).size(), 2);
        GmModel::instance()->closeImage();
        waitUntilIdle();
        delete window;
    }
}

}  // namespace

}  // namespace floating_panels_test
