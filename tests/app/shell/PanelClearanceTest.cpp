// Where the program itself puts the floating patch panels (Color Workspace
// and Patch Properties): at 1024 x 768, at 1600 x 1000 and with the window at
// its minimum size, after a view switch and in the full-screen modes, their
// frames keep clear of the controls the user reaches for while editing a
// patch: the "Options" bar's Size and Strength, the docked Navigator and its
// zoom box, the status bar's controls (Workspace Resolution), and in the
// full-screen modes the floating panels of the column and the palette. The
// Color Workspace leaves the patch free, and shrinks on a small screen no
// further than shows its axis labels whole.
#include "PatchPanels.h"
#include "ProgramPanelFont.h"
#include "Screenshots.h"
#include "ShellFixture.h"

#include "options/colour/AxisWidget.h"
#include "shell/TipWindow.h"
#include "shell/Translations.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/OvWorkspace.h"
#include "workspace/ParameterStack.h"
#include "workspace/ToolPalette.h"
#include "workspace/ViewOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <functional>
#include <memory>

namespace panel_clearance_test {

namespace {

class PanelClearanceTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        panelFont_ = std::make_unique<ProgramPanelFont>();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        OvMainWindow::setScreenAreaHook({});
        panelFont_.reset();
    }

    struct Named {
        QString name;
        QRect rect;
        // One of the windows floating in a full-screen mode.
        bool floating = false;
        // Kept clear of by the patch panels only.
        bool patchPanelsOnly = false;
    };

    static QRect globalRect(const QWidget* widget)
    {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }

    static GmSubWindow* colourOf(OvMainWindow* window)
    {
        return window->subWindowNamed(QStringLiteral("Color Workspace"));
    }
    static GmSubWindow* propertiesOf(OvMainWindow* window)
    {
        return window->subWindowNamed(QStringLiteral("Patch Properties"));
    }

    static QList<GmSubWindow*> shownPatchPanels(OvMainWindow* window)
    {
        QList<GmSubWindow*> shown;
        for (GmSubWindow* panel : {colourOf(window), propertiesOf(window)})
            if (panel && panel->isVisible())
                shown.append(panel);
        return shown;
    }

    // The floating windows other than the patch panels: the column's panels
    // and the palette in the full-screen modes.
    static QList<QWidget*> otherFloating(OvMainWindow* window)
    {
        QList<QWidget*> floating;
        for (GmSubWindow* panel : window->subWindows())
            if (!panel->isPatchPanel() && panel->isWindow() && panel->isVisible())
                floating.append(panel);
        ToolPalette* palette = window->toolPalette();
        if (palette && palette->isFloating() && palette->isVisible())
            floating.append(palette);
        return floating;
    }

    // What the patch panels must leave in view, in screen coordinates.
    static QList<Named> controls(OvMainWindow* window)
    {
        QList<Named> kept;
        auto add = [&kept](const char* name, const QWidget* widget) {
            if (widget && widget->isVisible())
                kept.append({QLatin1String(name), globalRect(widget)});
        };
        QToolBar* bar = window->optionsBar();
        add("Size", bar->findChild<QWidget*>(QStringLiteral("BrushSizeWidget")));
        add("Strength", bar->findChild<ParameterStack*>());
        NavigatorWindow* navigator = window->navigatorWindow();
        if (!navigator->isWindow()) {
            add("Navigator", navigator);
            add("zoom box", navigator->percentBox());
        }
        if (ViewOptions* options = ViewOptions::instance()) {
            add("Workspace Resolution", options->resolutionCombo());
            add("status bar controls", options);
            // The message, Cancel and the progress bar: left of the options.
            if (window->statusBar()->isVisible() && options->isVisible()) {
                QRect message = globalRect(window->statusBar());
                message.setRight(options->mapToGlobal(QPoint(0, 0)).x() - 1);
                kept.append({QStringLiteral("status message and Cancel"), message});
            }
        }
        // The view tabs themselves (the bar's empty rest is free room).
        QTabBar* tabs = window->imageView()->tabBar();
        if (tabs->isVisible() && tabs->count()) {
            QRect shown;
            for (int i = 0; i < tabs->count(); ++i)
                shown |= tabs->tabRect(i);
            kept.append({QStringLiteral("view tabs"), shown.translated(tabs->mapToGlobal(QPoint(0, 0))), false, true});
        }
        for (QWidget* floating : otherFloating(window))
            kept.append({floating->objectName(), floating->frameGeometry(), true});
        return kept;
    }

    // The patch's outline as the canvas shows it (showPatchOnGreenPhoto's
    // rectangle on the 600 x 400 photo).
    static QRect visiblePatch(OvMainWindow* window)
    {
        GmZoomWidget* canvas = window->imageView()->canvas();
        const QRect local = canvas->dirtyWidgetRect(QRectF(QPointF(40, 40), QPointF(200, 160)), DirtyOutline);
        return QRect(canvas->mapToGlobal(local.topLeft()), local.size());
    }

    // Checks every shown patch panel against the controls and the Color
    // Workspace against the visible image, and saves the screenshot: the
    // window, the other floating windows and the patch panels on top, where
    // each control's pixels are still the ones below the patch panels.
    // `crowded`: a screen with no room for the panels beside the floating
    // windows even shrunk, where they may reach over those (never over the
    // bars' controls).
    void expectClear(OvMainWindow* window, const QString& shotName, bool patchFree, bool crowded)
    {
        const QList<GmSubWindow*> shown = shownPatchPanels(window);
        const QList<Named> kept = controls(window);
        for (GmSubWindow* panel : shown) {
            const QRect frame = panel->frameGeometry();
            SCOPED_TRACE(panel->windowTitle().toStdString() + " " + str(frame));
            for (const Named& control : kept) {
                if (!crowded || !control.floating) {
                    EXPECT_FALSE(frame.intersects(control.rect)) << control.name.toStdString() << " " << str(control.rect);
                }
            }
        }
        // The column's panels and the palette floating in a full-screen mode
        // keep clear of the bars' controls too.
        for (QWidget* floating : otherFloating(window)) {
            for (const Named& control : kept) {
                if (!control.floating && !control.patchPanelsOnly) {
                    EXPECT_FALSE(floating->frameGeometry().intersects(control.rect))
                        << floating->objectName().toStdString() << " " << str(floating->frameGeometry()) << " "
                        << control.name.toStdString();
                }
            }
        }
        // The Color Workspace, however small, shows its axis labels whole.
        if (colourOf(window)->isVisible()) {
            for (AxisWidget* axis : colourOf(window)->findChildren<AxisWidget*>()) {
                if (!axis->isVisibleTo(colourOf(window)))
                    continue;
                // The text is drawn centred along the axis.
                const int length = axis->fontMetrics().boundingRect(axis->labelText()).width();
                const bool vertical = axis->orientation() == Qt::Vertical;
                const QRect text = vertical ? QRect(0, (axis->height() - length) / 2, axis->width(), length)
                                            : QRect((axis->width() - length) / 2, 0, length, axis->height());
                EXPECT_EQ(axis->visibleRegion().intersected(text), QRegion(text))
                    << "axis label " << axis->labelText().toStdString() << " " << str(text) << " visible "
                    << str(axis->visibleRegion().boundingRect()) << " in " << str(colourOf(window)->frameGeometry());
            }
        }
        if (patchFree && colourOf(window)->isVisible()) {
            const QRect frame = colourOf(window)->frameGeometry();
            EXPECT_FALSE(frame.intersects(visiblePatch(window)))
                << "Color Workspace " << str(frame) << " patch " << str(visiblePatch(window));
        }
        QList<GmSubWindow*> below;
        for (QWidget* floating : otherFloating(window))
            if (auto* panel = qobject_cast<GmSubWindow*>(floating))
                below.append(panel);
        const QImage bare = withFloatingPanels(window->grab().toImage(), window, below);
        const QImage shot = withFloatingPanels(bare, window, shown);
        shot.save(screenshotPath(shotName));
        const QPoint origin = window->pos();
        for (const Named& control : kept) {
            if (crowded && control.floating)
                continue;
            const QRect inShot = control.rect.translated(-origin);
            int covered = 0;
            for (int y = inShot.top(); y <= inShot.bottom(); y += 2)
                for (int x = inShot.left(); x <= inShot.right(); x += 2)
                    covered += bare.valid(x, y) && shot.pixel(x, y) != bare.pixel(x, y);
            EXPECT_EQ(covered, 0) << control.name.toStdString();
        }
    }

    struct Row {
        const char* name;
        QRect screen;
        // Empty: the window at its minimum size in the middle of the screen.
        QRect window;
        // The full-screen modes gone through too.
        int fullScreens;
        // No room for both panels beside the full-screen modes' floating
        // windows (see expectClear).
        bool crowded = false;
        // In German: a taller Color Workspace (its axis label is longer).
        bool german = false;
    };
    enum FullScreens { NoFullScreen = 0, WithMenu = 1, WithoutMenu = 2 };

    // A window on the row's screen with a photo and an active patch, taken
    // through a view switch, the full-screen modes the row asks for, and
    // back to the standard mode; the panels are checked after each step.
    void checkSteps(const Row& row, bool patchFree)
    {
        SCOPED_TRACE(row.name);
        OvMainWindow::setScreenAreaHook([row](const QWidget*) { return row.screen; });
        QSettings().remove(QStringLiteral("PersistVersion"));
        std::unique_ptr<Translations> german;
        if (row.german) {
            QSettings().setValue(QStringLiteral("TransDir"), QStringLiteral(ORVANE_TRANSLATION_DIR));
            german = std::make_unique<Translations>();
            ASSERT_TRUE(german->loadActiveLanguage(QStringLiteral("de")));
        }
        OvMainWindow* window = makeWindow();
        window->setWindowState(Qt::WindowNoState);
        QRect geometry = row.window;
        if (geometry.isEmpty()) {
            geometry = QRect(QPoint(), window->minimumSizeHint());
            geometry.moveCenter(row.screen.center());
        }
        window->setGeometry(geometry);
        ASSERT_TRUE(showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)));
        ASSERT_EQ(shownPatchPanels(window).size(), 2);
        // A brush is in hand: its Size and Strength are in the bar.
        ASSERT_TRUE(window->optionsBar()->findChild<QWidget*>(QStringLiteral("BrushSizeWidget"))->isVisible());

        ImageView* view = window->imageView();
        struct Step {
            const char* name;
            std::function<void()> act;
            // The full-screen modes that bring the step (0: every row has it).
            int fullScreens;
        };
        const Step steps[] = {
            {"opened", [] {}, NoFullScreen},
            {"view-switch",
             [view] {
                 view->ensureViewTab(ImageView::Source, ImageView::Source);
                 QApplication::processEvents();
                 view->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
             },
             NoFullScreen},
            {"full-screen-with-menu", [window] { window->setScreenModeFullWithMenuSlot(); }, WithMenu},
            {"full-screen", [window] { window->setScreenModeFullSlot(); }, WithoutMenu},
            {"standard", [window] { window->setScreenModeNormalSlot(); }, WithMenu | WithoutMenu},
        };
        for (const Step& step : steps) {
            if (step.fullScreens && !(step.fullScreens & row.fullScreens))
                continue;
            SCOPED_TRACE(step.name);
            step.act();
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(shownPatchPanels(window).size(), 2);
            expectClear(window, QStringLiteral("panel-clearance-%1-%2.png").arg(row.name, step.name),
                        patchFree && window->screenMode() == OvMainWindow::ScreenNormal,
                        row.crowded && window->screenMode() != OvMainWindow::ScreenNormal);
        }
        GmModel::instance()->closeImage();
        waitUntilIdle();
        delete window;
    }

    // The window of `row` with both panels shown, as checkSteps makes it.
    OvMainWindow* windowFor(const Row& row)
    {
        OvMainWindow::setScreenAreaHook([row](const QWidget*) { return row.screen; });
        QSettings().remove(QStringLiteral("PersistVersion"));
        OvMainWindow* window = makeWindow();
        window->setWindowState(Qt::WindowNoState);
        QRect geometry = row.window;
        if (geometry.isEmpty()) {
            geometry = QRect(QPoint(), window->minimumSizeHint());
            geometry.moveCenter(row.screen.center());
        }
        window->setGeometry(geometry);
        if (!showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)))
            return window;
        EXPECT_EQ(shownPatchPanels(window).size(), 2);
        return window;
    }

    // Drags `panel` (as a window manager moves it) so that its frame's
    // top-left corner is at `to`.
    static void dragTo(GmSubWindow* panel, const QPoint& to)
    {
        panel->move(to + (panel->pos() - panel->frameGeometry().topLeft()));
        QApplication::processEvents();
    }

    static void switchView(OvMainWindow* window)
    {
        ImageView* view = window->imageView();
        view->ensureViewTab(ImageView::Source, ImageView::Source);
        QApplication::processEvents();
        view->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    std::unique_ptr<ProgramPanelFont> panelFont_;
};

// The Full Screen mode is gone through on the platform's own screen: the
// offscreen platform gives a full-screen window its own screen's size, not
// the one the window is told it has.
TEST_F(PanelClearanceTest, PatchPanelsLeaveTheControlsInUseInView)
{
    const QRect platform = QGuiApplication::primaryScreen()->geometry();
    const Row rows[] = {{"1024x768", QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), NoFullScreen},
                        {"1600x1000", QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000), WithMenu},
                        // 800 x 600: five windows float over most of it in
                        // the Full Screen mode.
                        {"platform-screen", platform, platform, WithoutMenu, true}};
    for (const Row& row : rows)
        checkSteps(row, false);
}

// Where no place on the screen is clear of the controls (Patch Properties
// alone is 353 x 501 here), the panels shrink rather than cover them; the
// Color Workspace keeps clear of the patch, and of the image where a size
// that shows its axis labels whole leaves room (none on these screens).
TEST_F(PanelClearanceTest, PatchPanelsShrinkWhereNoPlaceIsClear)
{
    const Row rows[] = {{"1024x768", QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), WithMenu},
                        {"minimum", QRect(0, 0, 1024, 768), QRect(), WithMenu},
                        {"1024x768-german", QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), NoFullScreen, false, true}};
    for (const Row& row : rows)
        checkSteps(row, true);
}

// Panels the user dragged over the controls go back to the free area at the
// next view switch, change of screen mode or resize of the window, moved as
// little as that takes; a panel dragged where it covers nothing stays.
TEST_F(PanelClearanceTest, PanelsTheUserMovedLeaveTheControlsInView)
{
    const QRect screen(0, 0, 1024, 768);
    struct Drag {
        const char* name;
        QRect window;  // empty: the minimum size
        // Where each panel's frame is dragged, from the window's controls.
        std::function<QPoint(OvMainWindow*, GmSubWindow*)> colourTo, propertiesTo;
    };
    auto overSize = [](OvMainWindow* window, GmSubWindow*) {
        QWidget* size = window->optionsBar()->findChild<QWidget*>(QStringLiteral("BrushSizeWidget"));
        return size->mapToGlobal(QPoint(0, 0)) + QPoint(-10, -10);
    };
    auto overViewOptions = [](OvMainWindow*, GmSubWindow* panel) {
        const QPoint options = ViewOptions::instance()->mapToGlobal(QPoint(0, 0));
        return options + QPoint(0, 10 - panel->frameGeometry().height());
    };
    auto overMessage = [](OvMainWindow* window, GmSubWindow* panel) {
        const QPoint bar = window->statusBar()->mapToGlobal(QPoint(0, 0));
        return bar + QPoint(4, 10 - panel->frameGeometry().height());
    };
    auto overTabs = [](OvMainWindow* window, GmSubWindow*) {
        return window->imageView()->tabBar()->mapToGlobal(QPoint(0, 0)) + QPoint(20, -6);
    };
    const Drag drags[] = {
        {"1024x768", screen, overViewOptions, overSize},
        {"1024x768-tabs", screen, overTabs, overMessage},
        {"minimum", QRect(), overTabs, overMessage},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const Row row{drag.name, screen, drag.window, NoFullScreen};
        OvMainWindow* window = windowFor(row);
        ASSERT_EQ(shownPatchPanels(window).size(), 2);
        GmSubWindow* colour = colourOf(window);
        GmSubWindow* properties = propertiesOf(window);
        dragTo(colour, drag.colourTo(window, colour));
        dragTo(properties, drag.propertiesTo(window, properties));
        ASSERT_NE(properties->pos(), properties->defaultPosition());
        const QString name = QStringLiteral("panel-clearance-dragged-%1-").arg(drag.name);
        struct Step {
            const char* name;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"view-switch", [window] { switchView(window); }},
            {"full-screen-with-menu", [window] { window->setScreenModeFullWithMenuSlot(); }},
            {"standard", [window] { window->setScreenModeNormalSlot(); }},
            {"view-switch-again", [window] { switchView(window); }},
            {"resized-to-minimum", [window] { window->resize(window->minimumSizeHint()); }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            QApplication::processEvents();
            QApplication::processEvents();
            ASSERT_EQ(shownPatchPanels(window).size(), 2);
            expectClear(window, name + QLatin1String(step.name) + QStringLiteral(".png"), false, false);
            // A window at its minimum size leaves no room for both apart.
            if (window->screenMode() == OvMainWindow::ScreenNormal && !drag.window.isEmpty()) {
                EXPECT_FALSE(colour->frameGeometry().intersects(properties->frameGeometry()))
                    << str(colour->frameGeometry()) << " " << str(properties->frameGeometry());
            }
        }
        GmModel::instance()->closeImage();
        waitUntilIdle();
        delete window;
    }
}

// In the full-screen modes the column's panels float: a Color Workspace the
// user dragged where the Tip panel floats is moved off it, and off the other
// floating windows.
TEST_F(PanelClearanceTest, DraggedColourWorkspaceIsNotHiddenByTheFloatingPanels)
{
    const QRect screen(0, 0, 1600, 1000);
    const Row row{"1600x1000", screen, screen, WithMenu};
    OvMainWindow* window = windowFor(row);
    ASSERT_EQ(shownPatchPanels(window).size(), 2);
    GmSubWindow* colour = colourOf(window);
    TipWindow* tip = window->tipWindow();
    for (int mode : {int(OvMainWindow::ScreenFullWithMenu), int(OvMainWindow::ScreenFull)}) {
        SCOPED_TRACE(mode);
        if (mode == OvMainWindow::ScreenFullWithMenu)
            window->setScreenModeFullWithMenuSlot();
        else
            window->setScreenModeFullSlot();
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(tip->isVisible() && tip->isWindow());
        // Its right half under the Tip panel.
        dragTo(colour, tip->frameGeometry().topLeft() - QPoint(colour->frameGeometry().width() / 2, 0));
        ASSERT_TRUE(colour->frameGeometry().intersects(tip->frameGeometry()));
        switchView(window);
        EXPECT_FALSE(colour->frameGeometry().intersects(tip->frameGeometry()))
            << str(colour->frameGeometry()) << " Tip " << str(tip->frameGeometry());
        expectClear(window, QStringLiteral("panel-clearance-dragged-full-screen-%1.png").arg(mode), false, false);
    }
    window->setScreenModeNormalSlot();
    QApplication::processEvents();
    GmModel::instance()->closeImage();
    waitUntilIdle();
    delete window;
}

// A panel the user put where it covers nothing keeps its place through a
// view switch and a resize of the window.
TEST_F(PanelClearanceTest, PanelTheUserMovedToAFreePlaceStaysThere)
{
    const QRect screen(0, 0, 1600, 1000);
    const Row row{"1600x1000", screen, QRect(100, 60, 1200, 800), NoFullScreen};
    OvMainWindow* window = windowFor(row);
    ASSERT_EQ(shownPatchPanels(window).size(), 2);
    GmSubWindow* properties = propertiesOf(window);
    // Over the image, clear of every control.
    const QRect port(window->imageView()->workspace()->viewport()->mapToGlobal(QPoint(0, 0)),
                     window->imageView()->workspace()->viewport()->size());
    const QPoint free = port.center() - QPoint(properties->frameGeometry().width() / 2, 200);
    dragTo(properties, free);
    const QPoint placed = properties->pos();
    switchView(window);
    EXPECT_EQ(properties->pos(), placed);
    window->resize(window->width() + 40, window->height() + 20);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(properties->pos(), placed);
    expectClear(window, QStringLiteral("panel-clearance-dragged-free.png"), false, false);
    GmModel::instance()->closeImage();
    waitUntilIdle();
    delete window;
}

}  // namespace

}  // namespace panel_clearance_test
