// The main window's layout: the first start on screens of several sizes, the
// three screen modes, the Tab key, the layout kept across a restart, the
// default places of floating panels, and images received by drop.
#include "ExifJpeg.h"
#include "PatchPanels.h"
#include "ProgramPanelFont.h"
#include "Screenshots.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "files/HostLink.h"
#include "formats/NamedImage.h"
#include "model/OvSourceImage.h"
#include "options/EdgeDetectionOptions.h"
#include "values/GmColor.h"
#include "options/ImageEdgeFinder.h"
#include "shell/OvApp.h"
#include "shell/OvApplication.h"
#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/OvWorkspace.h"
#include "workspace/ToolPalette.h"
#include "workspace/ToolPaletteButton.h"
#include "workspace/ViewOptions.h"
#include "workspace/WorkspaceHooks.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace main_window_layout_test {

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

class MainWindowLayoutTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        setScreen(QRect(0, 0, 1000, 800));
        panelFont_ = std::make_unique<ProgramPanelFont>();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        OvMainWindow::setScreenAreaHook({});
        panelFont_.reset();
    }

    std::unique_ptr<ProgramPanelFont> panelFont_;

    void setScreen(const QRect& area)
    {
        OvMainWindow::setScreenAreaHook([area](const QWidget*) { return area; });
    }

    // The close sequence, which saves the layout, then the window is gone.
    void closeWindow()
    {
        ASSERT_FALSE(window_.isNull());
        QSignalSpy destroyed(window_.data(), &QObject::destroyed);
        window_->close();
        if (!window_.isNull()) {
            ASSERT_TRUE(destroyed.wait(10000));
        }
    }

    static void forgetLayout()
    {
        QSettings settings;
        settings.remove(QStringLiteral("PersistVersion"));
        settings.remove(QStringLiteral("UI"));
    }

    static QList<GmSubWindow*> columnPanels(OvMainWindow* window)
    {
        QList<GmSubWindow*> panels;
        for (const char* name : {"navigatorWindow_", "DockWidget: Edge Finding", "DockWidget: Edge Blending",
                                 "tipWindow_"}) {
            for (GmSubWindow* panel : window->subWindows())
                if (panel->objectName() == QLatin1String(name))
                    panels.append(panel);
        }
        return panels;
    }

    static bool docked(OvMainWindow* window, GmSubWindow* panel)
    {
        return !panel->isWindow() && window->fakeDock()->holds(panel);
    }

    static void pressTab(OvMainWindow* window, bool shift)
    {
        QKeyEvent press(QEvent::KeyPress, shift ? Qt::Key_Backtab : Qt::Key_Tab,
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(window->imageView(), &press);
    }

    static QString tipText()
    {
        return TipWindow::instance() ? TipWindow::instance()->browser()->toPlainText() : QString();
    }
};

TEST(KeptWithinArea, CutThenMovedInside)
{
    struct Row {
        QRect rect;
        QRect area;
        QRect expected;
    };
    const Row rows[] = {
        {QRect(10, 10, 100, 100), QRect(0, 0, 800, 600), QRect(10, 10, 100, 100)},
        {QRect(100, 100, 1200, 900), QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(10, 500, 200, 200), QRect(0, 0, 800, 600), QRect(10, 400, 200, 200)},
        {QRect(-50, -20, 200, 100), QRect(0, 0, 800, 600), QRect(0, 0, 200, 100)},
        {QRect(700, 10, 200, 100), QRect(0, 0, 800, 600), QRect(600, 10, 200, 100)},
        // A task bar on top; a second screen to the right.
        {QRect(0, 0, 300, 300), QRect(0, 30, 1366, 738), QRect(0, 30, 300, 300)},
        {QRect(100, 100, 2000, 200), QRect(1920, 0, 1280, 1024), QRect(1920, 100, 1280, 200)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OvMainWindow::keptWithinArea(row.rect, row.area), row.expected) << str(row.rect) << str(row.area);
}

TEST_F(MainWindowLayoutTest, FirstStartIsInsetByATenthAndMaximized)
{
    struct Row {
        QRect area;
        QRect normal;
    };
    const Row rows[] = {
        {QRect(0, 0, 1000, 800), QRect(100, 80, 800, 640)},
        {QRect(0, 30, 1366, 738), QRect(137, 104, 1092, 590)},
        {QRect(1920, 0, 1280, 1024), QRect(2048, 102, 1024, 820)},
    };
    for (const Row& row : rows) {
        forgetLayout();
        setScreen(row.area);
        OvMainWindow* window = makeWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << str(row.area);
        EXPECT_EQ(window->normalGeometry(), row.normal) << str(row.area);
        EXPECT_EQ(window->screenMode(), OvMainWindow::ScreenNormal);
        // The column's panels are docked and shown; the patch panels are not shown.
        const QList<GmSubWindow*> column = columnPanels(window);
        EXPECT_GE(column.size(), 3);
        for (GmSubWindow* panel : column) {
            EXPECT_TRUE(docked(window, panel)) << str(panel->objectName());
            EXPECT_TRUE(panel->isVisibleTo(window)) << str(panel->objectName());
        }
        for (GmSubWindow* panel : window->subWindows())
            if (!column.contains(panel)) {
                EXPECT_FALSE(panel->isVisible()) << str(panel->objectName());
            }
        EXPECT_FALSE(window->toolPalette()->isFloating());
        EXPECT_TRUE(tipText().startsWith(QStringLiteral("Welcome to"))) << str(tipText());
        discardWindow();
    }
}

TEST_F(MainWindowLayoutTest, FCyclesTheScreenModes)
{
    OvMainWindow* window = makeWindow();
    QList<QAction*> modeActions;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->actionGroup() && action->text() == QStringLiteral("Full Screen Mode"))
            modeActions = action->actionGroup()->actions();
    ASSERT_EQ(modeActions.size(), 3);
    GmSubWindow* navigator = window->navigatorWindow();
    ASSERT_NE(navigator, nullptr);
    const QRect normal = window->normalGeometry();

    struct Row {
        int mode;
        bool menuBar;
        bool frameless;
        bool fullScreen;
        bool floating;
    };
    const Row rows[] = {
        {OvMainWindow::ScreenFullWithMenu, true, true, false, true},
        {OvMainWindow::ScreenFull, false, false, true, true},
        {OvMainWindow::ScreenNormal, true, false, false, false},
    };
    for (const Row& row : rows) {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F);
        EXPECT_EQ(window->screenMode(), row.mode);
        EXPECT_TRUE(modeActions[row.mode]->isChecked()) << row.mode;
        EXPECT_EQ(window->menuBar()->isVisible(), row.menuBar) << row.mode;
        EXPECT_EQ(bool(window->windowFlags() & Qt::FramelessWindowHint), row.frameless) << row.mode;
        EXPECT_EQ(bool(window->windowState() & Qt::WindowFullScreen), row.fullScreen) << row.mode;
        EXPECT_EQ(window->toolPalette()->isFloating(), row.floating) << row.mode;
        EXPECT_EQ(navigator->isWindow(), row.floating) << row.mode;
        EXPECT_TRUE(navigator->isVisible()) << row.mode;
        if (row.mode == OvMainWindow::ScreenFullWithMenu) {
            EXPECT_EQ(window->geometry(), QRect(0, 0, 1000, 800));
        }
        if (row.mode == OvMainWindow::ScreenFull) {
            EXPECT_TRUE(tipText().startsWith(QStringLiteral("Screen Mode (F)"))) << str(tipText());
        }
    }
    // Back in the normal mode: the normal geometry and the maximized state return.
    EXPECT_EQ(window->normalGeometry(), normal);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    // The palette goes back to where the user left it in full screen.
    window->setScreenModeFullWithMenuSlot();
    window->toolPalette()->move(300, 200);
    window->setScreenModeNormalSlot();
    EXPECT_FALSE(window->toolPalette()->isFloating());
    window->setScreenModeFullWithMenuSlot();
    EXPECT_EQ(window->toolPalette()->pos(), QPoint(300, 200));
    window->setScreenModeNormalSlot();
    // The menu entries choose a mode directly.
    modeActions[OvMainWindow::ScreenFull]->trigger();
    EXPECT_EQ(window->screenMode(), OvMainWindow::ScreenFull);
}

// The order in which top-level windows are shown: a window manager stacks
// a transient window mapped after its main window above it.
class ShowOrder : public QObject {
public:
    QList<QObject*> shown;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            shown.append(object);
        return false;
    }
};

TEST_F(MainWindowLayoutTest, FullScreenModesShowTheirPanelsInFrontOfTheWindow)
{
    OvMainWindow* window = makeWindow();
    ShowOrder order;
    qApp->installEventFilter(&order);
    for (int mode : {OvMainWindow::ScreenFullWithMenu, OvMainWindow::ScreenFull}) {
        SCOPED_TRACE(mode);
        order.shown.clear();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F);
        ASSERT_EQ(window->screenMode(), mode);
        const int windowShown = order.shown.lastIndexOf(window);
        ASSERT_GE(windowShown, 0);
        QList<QWidget*> floating{window->toolPalette()};
        for (GmSubWindow* panel : window->subWindows())
            if (panel->isVisible())
                floating.append(panel);
        // The palette and the four panels of the column float in front.
        ASSERT_GE(floating.size(), 5);
        for (QWidget* panel : floating) {
            SCOPED_TRACE(panel->objectName().toStdString());
            EXPECT_TRUE(panel->isWindow());
            EXPECT_TRUE(panel->isVisible());
            EXPECT_GT(order.shown.lastIndexOf(panel), windowShown);
            ASSERT_NE(panel->windowHandle(), nullptr);
            EXPECT_EQ(panel->windowHandle()->transientParent(), window->windowHandle());
        }
    }
    qApp->removeEventFilter(&order);
    // The Full Screen tip is in the tip window, which is in front.
    EXPECT_TRUE(tipText().startsWith(QStringLiteral("Screen Mode (F)"))) << str(tipText());
    EXPECT_TRUE(window->tipWindow()->isVisible());
}

TEST_F(MainWindowLayoutTest, TabAndShiftTabHidePanels)
{
    OvMainWindow* window = makeWindow();
    GmSubWindow* navigator = window->navigatorWindow();
    ASSERT_NE(navigator, nullptr);
    QToolBar* options = window->optionsBar();
    ToolPalette* palette = window->toolPalette();
    struct Row {
        bool shift;
        int state;
        bool barShown;
        bool paletteShown;
        bool panelsShown;
    };
    const Row rows[] = {
        {false, OvMainWindow::TabAllHidden, false, false, false},
        {false, OvMainWindow::TabAllShown, true, true, true},
        {true, OvMainWindow::TabPanelsHidden, true, true, false},
        {false, OvMainWindow::TabAllHidden, false, false, false},
        {true, OvMainWindow::TabPanelsHidden, true, true, false},
        {true, OvMainWindow::TabAllShown, true, true, true},
    };
    int step = 0;
    for (const Row& row : rows) {
        pressTab(window, row.shift);
        EXPECT_EQ(window->tabState(), row.state) << "step " << step;
        EXPECT_EQ(options->isVisibleTo(window), row.barShown) << "step " << step;
        EXPECT_EQ(palette->isVisibleTo(window), row.paletteShown) << "step " << step;
        EXPECT_EQ(navigator->isVisibleTo(window), row.panelsShown) << "step " << step;
        ++step;
    }
}

// On a small screen the docked column scrolls: expanding a panel never makes
// the window taller than the screen, and the status bar stays on it.
TEST_F(MainWindowLayoutTest, TheWindowFitsASmallScreenAtEveryExpansion)
{
    const QRect screen(0, 0, 1024, 768);
    setScreen(screen);
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(screen);
    QApplication::processEvents();
    auto* edges = qobject_cast<ImageEdgeFinder*>(window->subWindowNamed(QStringLiteral("Edge Finding")));
    ASSERT_NE(edges, nullptr);
    ASSERT_TRUE(edges->isVisible());
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        edges->panel()->advancedButton()->click();
        QApplication::processEvents();
        EXPECT_LE(window->minimumSizeHint().height(), screen.height());
        EXPECT_EQ(window->size(), screen.size());
        const QRect bar(window->statusBar()->mapTo(window, QPoint(0, 0)), window->statusBar()->size());
        EXPECT_LE(bar.bottom(), window->height() - 1);
        // Every docked panel is within the dock's width.
        for (GmSubWindow* panel : columnPanels(window))
            if (docked(window, panel) && panel->isVisible()) {
                EXPECT_LE(panel->width(), window->fakeDock()->width()) << panel->objectName().toStdString();
            }
        window->grab().save(screenshotPath(QStringLiteral("main-window-1024x768-advanced-%1.png").arg(step)));
    }
}

// Tab hides the panels wherever the focus is: the window, a panel's box, the
// palette; only inside a text field being edited it moves the focus on.
TEST_F(MainWindowLayoutTest, TabHidesThePanelsWhereverTheFocusIsButInATextField)
{
    OvMainWindow* window = makeWindow();
    QApplication::setActiveWindow(window);
    // Widgets that take the focus from the keyboard.
    auto focusable = [](QWidget* widget) {
        return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    };
    // A button or slider in a docked panel.
    QWidget* check = nullptr;
    for (GmSubWindow* panel : columnPanels(window)) {
        for (QWidget* widget : panel->findChildren<QWidget*>())
            if (!check && focusable(widget) &&
                (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget)))
                check = widget;
    }
    QAbstractSpinBox* field = nullptr;
    for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>())
        if (focusable(box))
            field = box;
    QWidget* paletteButton = window->toolPalette()->findChild<ToolPaletteButton*>();
    ASSERT_NE(check, nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(paletteButton, nullptr);
    struct Row {
        QWidget* focus;
        bool hides;
    };
    const Row rows[] = {{window, true}, {check, true}, {paletteButton, true}, {field, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.focus->metaObject()->className());
        ASSERT_EQ(window->tabState(), OvMainWindow::TabAllShown);
        row.focus->setFocus(Qt::OtherFocusReason);
        QWidget* focus = window->focusWidget();
        ASSERT_TRUE(focus == row.focus || row.focus->isAncestorOf(focus) || focus == row.focus->focusProxy());
        QTest::keyClick(row.focus, Qt::Key_Tab);
        EXPECT_EQ(window->tabState(), row.hides ? OvMainWindow::TabAllHidden : OvMainWindow::TabAllShown);
        EXPECT_EQ(window->navigatorWindow()->isVisibleTo(window), !row.hides);
        if (row.hides)
            pressTab(window, false);
    }
    // A modal dialog keeps Tab for itself.
    QDialog dialog(window);
    auto* first = new QCheckBox(&dialog);
    first->move(0, 0);
    new QCheckBox(&dialog);
    dialog.setModal(true);
    dialog.show();
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(window->tabState(), OvMainWindow::TabAllShown);
}

// Standard, Full Screen with Menu, Full Screen and back: the window's
// parts come back to the very pixel.
TEST_F(MainWindowLayoutTest, CyclingTheScreenModesBringsTheLayoutBackExactly)
{
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(0, 0, 1000, 800));
    QApplication::processEvents();
    auto layoutOf = [window] {
        QList<QRect> parts;
        for (QWidget* part : QList<QWidget*>{window->imageView(), window->fakeDock(), window->toolPalette(),
                                             window->statusBar(), window->optionsBar()})
            parts.append(QRect(part->mapTo(window, QPoint(0, 0)), part->size()));
        for (GmSubWindow* panel : columnPanels(window))
            parts.append(QRect(panel->mapTo(window, QPoint(0, 0)), panel->size()));
        return parts;
    };
    const QList<QRect> before = layoutOf();
    window->grab().save(screenshotPath(QStringLiteral("main-window-modes-before.png")));
    for (int press = 0; press < 3; ++press) {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F);
        QApplication::processEvents();
    }
    ASSERT_EQ(window->screenMode(), OvMainWindow::ScreenNormal);
    QApplication::processEvents();
    const QList<QRect> after = layoutOf();
    window->grab().save(screenshotPath(QStringLiteral("main-window-modes-after.png")));
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(str(after[i]), str(before[i])) << "part " << i;
}

// A window manager may show the window at another size before the one asked
// for arrives (a maximized window at its normal size first). A short one
// makes the column scroll and the dock widen for the scroll bar; the dock
// still ends at its width from before.
TEST_F(MainWindowLayoutTest, TheDockComesBackThroughTheWindowManagersResizes)
{
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(0, 0, 1000, 800));
    QApplication::processEvents();
    FakeDock* dock = window->fakeDock();
    const QRect before(dock->mapTo(window, QPoint(0, 0)), dock->size());
    const QScrollBar* scrollBar = dock->scrollArea()->verticalScrollBar();
    ASSERT_FALSE(scrollBar->isVisible());
    for (int press = 0; press < 3; ++press) {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_F);
        // The window manager's first answer to the normal mode, then the size
        // asked for.
        if (press == 2) {
            window->resize(1000, 450);
            QApplication::processEvents();
            window->resize(1000, 800);
        }
        QApplication::processEvents();
    }
    ASSERT_EQ(window->screenMode(), OvMainWindow::ScreenNormal);
    // The column's scroll bar goes a round of events after the resize.
    for (int round = 0; round < 10 && dock->width() != before.width(); ++round)
        QApplication::processEvents();
    window->grab().save(screenshotPath(QStringLiteral("main-window-modes-after-resizes.png")));
    EXPECT_FALSE(scrollBar->isVisible());
    EXPECT_EQ(str(QRect(dock->mapTo(window, QPoint(0, 0)), dock->size())), str(before));
    // The panel title's colour reaches the window's right edge at the dock's
    // left edge, not further left.
    const QImage shot = window->grab().toImage();
    const GmSubWindow* navigator = window->navigatorWindow();
    const int titleY = navigator->mapTo(window, QPoint(0, 4)).y();
    const QRgb title = shot.pixel(before.center().x(), titleY);
    EXPECT_EQ(shot.pixel(before.left() + 2, titleY), title);
    EXPECT_NE(shot.pixel(before.left() - 6, titleY), title);
}

// Two panels of 200 x 300 placed as a group on a 1000 x 800 screen whose
// image view is (100, 100, 600 x 650) and whose image centre is (400, 400),
// with docked panels at the view's left and right where a row names them.
TEST(PanelPlacement, BesideTheWindowElseOverTheImageAwayFromThePatch)
{
    using Layout = ScreenLayout;
    const QRect view(100, 100, 600, 650);
    const QList<QSize> frames{QSize(200, 300), QSize(200, 300)};
    auto overView = [&view](Qt::Alignment side) {
        QList<Layout::PanelRegion> regions;
        for (Qt::Alignment end : {Qt::AlignTop, Qt::AlignBottom})
            regions.append({view, side | end});
        return regions;
    };
    struct Row {
        const char* name;
        QList<Layout::PanelRegion> regions;
        QRect patch;
        QList<QRect> shown;
        QList<QPoint> expected;
        QList<QRect> docked = {};
        QRect screen = QRect(0, 0, 1000, 800);
    };
    const QList<QRect> docked{QRect(0, 100, 100, 650), QRect(700, 100, 300, 650)};
    const QList<Row> rows = {
        // Room beside the window: a column there.
        {"beside", QList<Layout::PanelRegion>{{QRect(750, 50, 250, 750), Qt::AlignLeft | Qt::AlignTop}} + overView(Qt::AlignRight),
         QRect(), {}, {QPoint(750, 50), QPoint(750, 358)}},
        // No room beside it: a column at the view's right edge, the patch at the left.
        {"over the image", QList<Layout::PanelRegion>{{QRect(), Qt::AlignLeft}} + overView(Qt::AlignRight) + overView(Qt::AlignLeft),
         QRect(120, 120, 100, 100), {}, {QPoint(500, 100), QPoint(500, 408)}},
        // The patch fills the side given first: the other side keeps clear of it.
        {"clear of the patch", overView(Qt::AlignRight) + overView(Qt::AlignLeft), QRect(450, 100, 300, 650), {},
         {QPoint(100, 100), QPoint(100, 408)}},
        // A shown panel at the top right: a row along the bottom, clear of
        // the centre.
        {"clear of a shown panel", overView(Qt::AlignRight) + overView(Qt::AlignLeft), QRect(),
         {QRect(480, 100, 220, 200)}, {QPoint(292, 450), QPoint(500, 450)}},
        // A patch as tall as the view and too wide for a column on either
        // side: the column moves off it, over the docked panels the least
        // (48 px of the right ones rather than 68 px of the left ones).
        {"off the patch, over the docked panels the least", overView(Qt::AlignRight) + overView(Qt::AlignLeft),
         QRect(240, 100, 300, 650), {}, {QPoint(548, 100), QPoint(548, 408)}, docked},
        // The screen leaves no place off the patch: the one covering the
        // least of it.
        {"over the least of the patch", overView(Qt::AlignRight) + overView(Qt::AlignLeft),
         QRect(150, 100, 550, 650), {}, {QPoint(100, 100), QPoint(100, 408)}, docked, QRect(0, 0, 800, 800)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout::PanelRoom room;
        room.screen = row.screen;
        room.dockedPanels = row.docked;
        room.regions = row.regions;
        room.imageCentre = QPoint(400, 400);
        room.patch = row.patch;
        room.shownPanels = row.shown;
        EXPECT_EQ(Layout::placeGroup(frames, room), row.expected);
    }
}

// Where no place holds a panel at its full size clear of the screen's edges,
// the controls and (for the colour workspace) the image in view, a panel
// that may shrink takes the largest size that is clear, with room for its
// scroll bar; one that may not keeps its size at the least covered place.
TEST(PanelPlacement, ShrinksAsLittleAsFindsAClearPlace)
{
    using Layout = ScreenLayout;
    struct Row {
        const char* name;
        QRect screen;
        Layout::PanelRegion region;
        Layout::PanelToPlace panel;
        QRect image;
        QList<QRect> controls;
        QRect expected;
    };
    const Layout::PanelRegion view{QRect(100, 100, 600, 650), Qt::AlignLeft | Qt::AlignTop};
    const QList<Row> rows = {
        {"room at full size", QRect(0, 0, 1000, 800), view, {QSize(400, 300), QSize(200, 100), true, 10},
         QRect(), {}, QRect(100, 100, 400, 300)},
        // 500 px do not fit a 420 px screen: 400 (of 500, 450, 400, ...)
        // do, with a vertical scroll bar.
        {"shorter than the screen", QRect(0, 0, 800, 420), {QRect(0, 0, 800, 420), Qt::AlignLeft | Qt::AlignTop},
         {QSize(300, 500), QSize(300, 100), false, 10}, QRect(), {}, QRect(0, 0, 310, 400)},
        // The image leaves 150 px above it in the view.
        {"clear of the image", QRect(0, 0, 1000, 800), view, {QSize(400, 300), QSize(200, 100), true, 0},
         QRect(100, 250, 600, 500), {}, QRect(100, 100, 400, 150)},
        // The control at the view's top left: beside it at the right.
        {"clear of a control", QRect(0, 0, 1000, 800), {QRect(100, 100, 600, 650), Qt::AlignRight | Qt::AlignTop},
         {QSize(400, 300), QSize(200, 100), false, 0}, QRect(), {QRect(100, 100, 350, 400)},
         QRect(450, 100, 250, 300)},
        // A panel that never shrinks, on a screen too short for it.
        {"no shrinking", QRect(0, 0, 800, 420), {QRect(0, 0, 800, 420), Qt::AlignLeft | Qt::AlignTop},
         {QSize(300, 500), QSize(300, 500), false, 10}, QRect(), {}, QRect(0, 0, 300, 500)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout::PanelRoom room;
        room.screen = row.screen;
        room.regions = {row.region};
        room.image = row.image;
        room.controls = row.controls;
        const QList<QRect> frames = Layout::planPanels({row.panel}, room);
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames.first(), row.expected);
    }
}

TEST_F(MainWindowLayoutTest, LayoutSurvivesARestart)
{
    QRect normal;
    {
        OvApp app(StartNormal);
        OvMainWindow* window = makeWindow();
        normal = window->normalGeometry();
        // The user closes the navigator, goes to full screen and hides
        // everything with Tab before quitting.
        window->navigatorWindow()->toggleAction()->trigger();
        ASSERT_FALSE(window->navigatorWindow()->isVisible());
        window->setScreenModeFullSlot();
        pressTab(window, false);
        closeWindow();
    }
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("PersistVersion")).toInt(), 2);
    EXPECT_EQ(settings.value(QStringLiteral("UI/ScreenMode")).toInt(), 2);
    EXPECT_EQ(settings.value(QStringLiteral("UI/NormalGeometry")).toRect(), normal);
    EXPECT_TRUE(settings.value(QStringLiteral("UI/Maximized")).toBool());
    for (const char* key : {"UI/Geometry", "UI/ChildState", "UI/SubWindows/navigatorWindow_",
                            "UI/SubWindows/tipWindow_", "UI/SubWindows/DockWidget: Tools"})
        EXPECT_FALSE(settings.value(QLatin1String(key)).toByteArray().isEmpty()) << key;

    OvApp app(StartNormal);
    OvMainWindow* window = makeWindow();
    EXPECT_EQ(window->screenMode(), OvMainWindow::ScreenFull);
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(window->savedNormalGeometry(), normal);
    // Hidden by Tab at closing, shown again; closed by the user, still closed.
    EXPECT_EQ(window->tabState(), OvMainWindow::TabAllShown);
    EXPECT_TRUE(window->optionsBar()->isVisibleTo(window));
    EXPECT_TRUE(window->toolPalette()->isVisibleTo(window));
    EXPECT_TRUE(window->tipWindow()->isVisible());
    EXPECT_FALSE(window->navigatorWindow()->isVisible());
    // Back to the normal mode, within a screen now smaller than the saved geometry.
    setScreen(QRect(0, 0, 640, 480));
    window->setScreenModeNormalSlot();
    EXPECT_EQ(window->normalGeometry(), OvMainWindow::keptWithinArea(normal, QRect(0, 0, 640, 480)));
    EXPECT_TRUE(docked(window, window->tipWindow()));
}

TEST_F(MainWindowLayoutTest, PatchPanelPlacedOnceThenWhereTheUserLeftIt)
{
    GmSubWindow* patch = nullptr;
    {
        OvMainWindow* window = makeWindow();
        patch = window->subWindowNamed(QStringLiteral("Patch Properties"));
        ASSERT_NE(patch, nullptr);
        ASSERT_TRUE(patch->isWindow());
        window->setDefaultSubWindowStateSlot();
        // Beside the palette, below the options bar.
        EXPECT_EQ(patch->pos(), patch->defaultPosition());
        EXPECT_GT(patch->pos().x(), window->toolPalette()->sizeHint().width());
        patch->move(500, 400);
        closeWindow();
    }
    OvMainWindow* window = makeWindow();
    patch = window->subWindowNamed(QStringLiteral("Patch Properties"));
    window->setDefaultSubWindowStateSlot();
    EXPECT_EQ(patch->pos(), QPoint(500, 400));
}

TEST_F(MainWindowLayoutTest, AnotherLayoutVersionMeansTheDefault)
{
    QSettings().setValue(QStringLiteral("PersistVersion"), 1);
    QSettings().setValue(QStringLiteral("UI/ScreenMode"), 2);
    OvMainWindow* window = makeWindow();
    EXPECT_EQ(window->screenMode(), OvMainWindow::ScreenNormal);
    EXPECT_EQ(window->normalGeometry(), QRect(100, 80, 800, 640));
}

TEST_F(MainWindowLayoutTest, MalformedSavedValuesReadAsDefaults)
{
    QSettings settings;
    settings.setValue(QStringLiteral("PersistVersion"), 2);
    settings.setValue(QStringLiteral("UI/ScreenMode"), QStringLiteral("full"));
    settings.setValue(QStringLiteral("UI/Geometry"), QByteArray("not a geometry"));
    settings.setValue(QStringLiteral("UI/ChildState"), QByteArray("not a state"));
    settings.setValue(QStringLiteral("UI/NormalGeometry"), QStringLiteral("nowhere"));
    settings.setValue(QStringLiteral("UI/SubWindows/navigatorWindow_"), QByteArray("\x01garbage"));
    settings.setValue(QStringLiteral("UI/SubWindows/DockWidget: Tools"), QByteArray("\x02"));
    settings.sync();
    OvMainWindow* window = makeWindow();
    EXPECT_EQ(window->screenMode(), OvMainWindow::ScreenNormal);
    EXPECT_TRUE(window->isVisible());
    // No usable normal geometry: the window keeps a real size instead of none.
    EXPECT_FALSE(window->geometry().isEmpty());
    EXPECT_FALSE(window->savedNormalGeometry().isEmpty());
    EXPECT_TRUE(window->navigatorWindow()->isVisibleTo(window));
    EXPECT_TRUE(docked(window, window->navigatorWindow()));
    EXPECT_TRUE(window->toolPalette()->isVisibleTo(window));
}

TEST_F(MainWindowLayoutTest, DefaultFloatingPlacesFormColumnsAtTheRight)
{
    struct Row {
        QRect area;
        bool oneColumn;
    };
    const Row rows[] = {{QRect(0, 0, 1600, 2400), true}, {QRect(0, 0, 1600, 500), false}};
    for (const Row& row : rows) {
        forgetLayout();
        setScreen(row.area);
        OvMainWindow* window = makeWindow();
        window->setDefaultSubWindowStateSlot();
        const QList<GmSubWindow*> column = columnPanels(window);
        ASSERT_GE(column.size(), 3);
        int width = 0;
        for (GmSubWindow* panel : column)
            width = qMax(width, panel->sizeHint().width());
        const int top = column.first()->defaultPosition().y();
        EXPECT_GT(top, row.area.top());
        EXPECT_EQ(column.first()->defaultPosition().x(), row.area.right() - 26 - width);
        for (int i = 0; i < column.size(); ++i) {
            const QRect place(column[i]->defaultPosition(), column[i]->defaultSize());
            EXPECT_EQ(place.width(), width);
            EXPECT_TRUE(row.area.contains(place.topLeft())) << str(place);
            if (i == 0)
                continue;
            const QRect above(column[i - 1]->defaultPosition(), column[i - 1]->defaultSize());
            // Below the one above, or in a new column to the left, from the top.
            if (place.x() == above.x()) {
                EXPECT_GT(place.y(), above.bottom()) << i;
            } else {
                EXPECT_FALSE(row.oneColumn);
                EXPECT_LT(place.right(), above.x()) << i;
                EXPECT_EQ(place.y(), top) << i;
            }
            EXPECT_LE(place.bottom(), row.area.bottom()) << i;
        }
        // Floating without a place of their own, the panels go there.
        window->setScreenModeFullWithMenuSlot();
        for (GmSubWindow* panel : column)
            EXPECT_EQ(panel->pos(), panel->defaultPosition()) << str(panel->objectName());
        discardWindow();
    }
}

TEST_F(MainWindowLayoutTest, RestingOnAPaletteButtonShowsItsToolInTheTipWindow)
{
    OvMainWindow* window = makeWindow();
    GmTool* tool = window->toolOfClass("ZoomTool");
    ASSERT_NE(tool, nullptr);
    ToolPaletteButton* zoom = nullptr;
    for (ToolPaletteButton* button : window->toolPalette()->findChildren<ToolPaletteButton*>())
        if (button->defaultAction() == tool->action())
            zoom = button;
    ASSERT_NE(zoom, nullptr);
    const QPoint at(3, 3);
    QHelpEvent rest(QEvent::ToolTip, at, zoom->mapToGlobal(at));
    QApplication::sendEvent(zoom, &rest);
    const QString expected = tool->displayName() + QStringLiteral(" (Z)\n");
    EXPECT_TRUE(tipText().startsWith(expected)) << str(tipText());
}

TEST_F(MainWindowLayoutTest, ColourMessagesGoToTheStatusBar)
{
    OvMainWindow* window = makeWindow();
    GmColor colour(QColor(Qt::green), QStringLiteral("Keep"), QStringLiteral("Keep"), false);
    QString during;
    GmColor::setChooserHook([&](const QColor&) {
        during = window->statusBar()->currentMessage();
        return QColor();
    });
    colour.action()->trigger();
    GmColor::setChooserHook({});
    EXPECT_EQ(during, QStringLiteral("Select Keep color"));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

class ReceivedImageTest : public MainWindowLayoutTest {
protected:
    static QImage twoColours()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(20, 160, 60));
        for (int y = 0; y < 30; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixel(x, y, qRgb(200, 40, 120));
        return image;
    }

    static void drop(QWidget* target, QMimeData* data)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        WorkspaceHooks::dropImage(&event);
        EXPECT_TRUE(event.isAccepted());
        Q_UNUSED(target);
    }

    // A drop or a desktop request ends before its load: the image arrives
    // from the window's event loop.
    static bool imageArrives()
    {
        return QTest::qWaitFor([] { return GmModel::instance()->sourceImage() != nullptr; }, 10000);
    }

    // A window at `geometry` on `screen`, a green 600 x 400 photo received,
    // and a rectangle patch from `from` to `to` drawn and made active, so
    // that its panels show. Null (with a failure) when the patch is not.
    OvMainWindow* windowWithPatch(const QRect& screen, const QRect& geometry, const QPointF& from, const QPointF& to)
    {
        setScreen(screen);
        forgetLayout();
        OvMainWindow* window = makeWindow();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(geometry);
        return showPatchOnGreenPhoto(window, from, to) ? window : nullptr;
    }
};

TEST_F(ReceivedImageTest, DroppedImageIsOpenedAndShown)
{
    OvMainWindow* window = makeWindow();
    // The welcome tip greets the new image.
    QString greeting;
    QObject listener;
    QObject::connect(GmModel::instance(), &GmModel::tellImageChanged, &listener, [&greeting] {
        if (greeting.isEmpty())
            greeting = tipText();
    });
    QMimeData data;
    data.setImageData(twoColours());
    drop(window->imageView(), &data);
    ASSERT_TRUE(imageArrives());
    waitUntilIdle();
    const OvSourceImage* image = GmModel::instance()->sourceImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fullImage().size(), QSize(40, 30));
    EXPECT_TRUE(greeting.startsWith(QStringLiteral("Welcome to Orvane 3"))) << str(greeting);

    window->imageView()->fitImageOnScreenSlot();
    const QImage shot = window->grab().toImage();
    shot.save(screenshotPath(QStringLiteral("main-window-dropped-image.png")));
    GmZoomWidget* canvas = window->imageView()->canvas();
    const QRect shown = canvas->imageRect();
    ASSERT_FALSE(shown.isEmpty());
    auto at = [&](double fx) {
        return shot.pixel(canvas->mapTo(window, QPoint(shown.left() + int(fx * shown.width()), shown.center().y())));
    };
    EXPECT_EQ(at(0.25), qRgb(20, 160, 60));
    EXPECT_EQ(at(0.75), qRgb(200, 40, 120));
}

TEST_F(ReceivedImageTest, AnImageFitsTheSizeTheWindowEndsUpWith)
{
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->resize(500, 400);
    QApplication::processEvents();
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(qRgb(20, 160, 60));
    window->receivedImageSlot(NamedImage(big, QUrl(QStringLiteral("http://127.0.0.1:9/big.png"))));
    waitUntilIdle();
    QScrollArea* area = window->imageView()->workspace();
    GmZoomWidget* canvas = window->imageView()->canvas();
    // 85 % of the viewport along the side that limits the image.
    auto fitted = [&] {
        const QSize port = area->viewport()->size();
        const QSize shown = canvas->imageRect().size();
        const double w = 0.85 * port.width(), h = 0.85 * port.height();
        return shown.width() <= w + 1 && shown.height() <= h + 1 &&
               (shown.width() >= w - 2 || shown.height() >= h - 2);
    };
    EXPECT_TRUE(fitted());
    const double small = canvas->zoom();
    // The window gets its real size only after the image is shown (a window
    // manager maximizing it): the image is fitted to that size.
    window->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_TRUE(fitted()) << canvas->imageRect().width() << " in " << area->viewport()->width();
    EXPECT_GT(canvas->zoom(), small);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    window->grab().save(screenshotPath(QStringLiteral("main-window-fitted-image.png")));

    // A zoom of the user's own stays through later resizes, with scroll
    // bars now that the image is larger than the view.
    window->imageView()->zoomInSlot();
    window->imageView()->zoomInSlot();
    const double chosen = canvas->zoom();
    window->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(canvas->zoom(), chosen);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());

    // The next image arrives fitted again.
    answer_ = true;
    window->receivedImageSlot(NamedImage(big, QUrl(QStringLiteral("http://127.0.0.1:9/again.png"))));
    waitUntilIdle();
    EXPECT_TRUE(fitted());
    // Once the user works on it (a click with the Hand tool), the scale stays.
    GmTool* hand = window->toolOfClass("PanTool");
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->installSlot());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->imageRect().center());
    const double working = canvas->zoom();
    window->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(canvas->zoom(), working);
}

TEST_F(ReceivedImageTest, TheWelcomeTipStaysWhenTheAnalysisPicksTheFirstTool)
{
    OvMainWindow* window = makeWindow();
    window->receivedImageSlot(NamedImage(twoColours(), QUrl(QStringLiteral("http://127.0.0.1:9/first.png"))));
    waitUntilIdle();
    ASSERT_EQ(GmTool::currentTool(), window->toolOfClass("DeleteLocalTool"));
    EXPECT_TRUE(tipText().startsWith(QStringLiteral("Welcome to Orvane 3"))) << str(tipText());
    // A tool the user picks shows its own tip.
    GmTool* keep = window->toolOfClass("KeepExactTool");
    ASSERT_NE(keep, nullptr);
    keep->action()->trigger();
    EXPECT_TRUE(tipText().contains(QStringLiteral("Paints a Keep Mask"))) << str(tipText());
}

TEST_F(ReceivedImageTest, ANewPatchsPanelsCoverNeitherTheImageCentreNorEachOther)
{
    struct Row {
        QRect screen;
        QRect window;
        bool besideTheWindow;
        // A view narrower than Patch Properties is wide on either side of
        // the centre leaves it no place clear of both the centre and the
        // docked panels.
        bool centreClear;
    };
    // Screens the window fills, and one with room at the window's right.
    const Row rows[] = {{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 800), false, false},
                        {QRect(0, 0, 1700, 900), QRect(0, 0, 800, 880), true, true},
                        {QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000), false, true},
                        {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), false, false}};
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(step);
        OvMainWindow* window = windowWithPatch(row.screen, row.window, QPointF(40, 40), QPointF(200, 160));
        ASSERT_TRUE(window);

        GmSubWindow* colour = window->subWindowNamed(QStringLiteral("Color Workspace"));
        GmSubWindow* properties = window->subWindowNamed(QStringLiteral("Patch Properties"));
        ASSERT_TRUE(colour && properties);
        ASSERT_TRUE(colour->isVisible());
        ASSERT_TRUE(properties->isVisible());
        // The frames as the platform reports them, and room for a title
        // bar (the height a frame adds) between the two panels.
        int title = window->frameGeometry().height() - window->height();
        for (GmSubWindow* panel : window->subWindows())
            title = qMax(title, panel->frameGeometry().height() - panel->height());
        const QRect colourFrame = colour->frameGeometry();
        const QRect propertiesFrame = properties->frameGeometry();
        EXPECT_FALSE(colourFrame.adjusted(0, 0, 0, title).intersects(propertiesFrame))
            << str(colourFrame) << str(propertiesFrame) << " title " << title;
        GmZoomWidget* canvas = window->imageView()->canvas();
        const QPoint centre = canvas->mapToGlobal(canvas->imageRect().center());
        if (row.centreClear) {
            EXPECT_FALSE(colourFrame.contains(centre)) << str(colourFrame);
            EXPECT_FALSE(propertiesFrame.contains(centre)) << str(propertiesFrame) << " centre " << centre.x()
                                                           << "," << centre.y() << " window " << str(window->geometry());
        }
        // The patch just drawn, the docked panels and the palette stay in view.
        const double scale = canvas->imageRect().width() / 600.0;
        const QRect patchShown(canvas->mapToGlobal(canvas->imageRect().topLeft() + QPoint(qRound(40 * scale), qRound(40 * scale))),
                               QSize(qRound(160 * scale), qRound(120 * scale)));
        const QList<QWidget*> docked{window->fakeDock(), window->toolPalette()};
        for (const QRect& frame : {colourFrame, propertiesFrame}) {
            EXPECT_TRUE(row.screen.contains(frame)) << str(frame);
            EXPECT_EQ(frame.left() > window->frameGeometry().right(), row.besideTheWindow) << str(frame);
            EXPECT_FALSE(frame.intersects(patchShown)) << str(frame) << " patch " << str(patchShown);
            for (QWidget* panel : docked) {
                if (panel->isVisible() && !panel->isWindow()) {
                    EXPECT_FALSE(frame.intersects(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())))
                        << str(frame) << " " << panel->objectName().toStdString();
                }
            }
        }
        // The screenshot: the window with the two panels drawn where they float.
        const QImage shot = withFloatingPanels(window->grab().toImage(), window, {colour, properties});
        shot.save(screenshotPath(QStringLiteral("main-window-patch-panels-%1.png").arg(step++)));
        GmModel::instance()->closeImage();
        waitUntilIdle();
        delete window;
    }
}

// A patch left of the image's centre on a small screen leaves no place clear
// of the patch, the docked panels and the centre: the panels then reach over
// the docked panels as little as they can rather than over the patch.
TEST_F(ReceivedImageTest, PatchPropertiesLeaveAPatchLeftOfTheCentreInView)
{
    struct Row {
        QRect screen;
        bool dockedClear;
    };
    const Row rows[] = {{QRect(0, 0, 1024, 768), false}, {QRect(0, 0, 1600, 1000), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(str(row.screen));
        OvMainWindow* window = windowWithPatch(row.screen, row.screen, QPointF(120, 100), QPointF(280, 300));
        ASSERT_TRUE(window);

        GmSubWindow* colour = window->subWindowNamed(QStringLiteral("Color Workspace"));
        GmSubWindow* properties = window->subWindowNamed(QStringLiteral("Patch Properties"));
        ASSERT_TRUE(colour && properties);
        ASSERT_TRUE(properties->isVisible());
        GmZoomWidget* canvas = window->imageView()->canvas();
        const double scale = canvas->imageRect().width() / 600.0;
        const QPoint imageAt = canvas->mapToGlobal(canvas->imageRect().topLeft());
        const QRect patchShown(imageAt + QPoint(qRound(120 * scale), qRound(100 * scale)),
                               QSize(qRound(160 * scale), qRound(200 * scale)));
        const QList<QWidget*> docked{window->fakeDock(), window->toolPalette()};
        QList<GmSubWindow*> shown;
        for (GmSubWindow* panel : {colour, properties})
            if (panel->isVisible())
                shown.append(panel);
        for (GmSubWindow* panel : shown) {
            const QRect frame = panel->frameGeometry();
            EXPECT_TRUE(row.screen.contains(frame)) << str(frame);
            EXPECT_FALSE(frame.intersects(patchShown)) << str(frame) << " patch " << str(patchShown);
            for (QWidget* dockedPanel : docked) {
                if (row.dockedClear && dockedPanel->isVisible() && !dockedPanel->isWindow()) {
                    EXPECT_FALSE(frame.intersects(QRect(dockedPanel->mapToGlobal(QPoint(0, 0)), dockedPanel->size())))
                        << str(frame) << " " << dockedPanel->objectName().toStdString();
                }
            }
        }
        // The screenshot: the window with the panels drawn where they float.
        // The patch's outline (neither the photo's colour nor a panel's)
        // still shows near each of its corners.
        const QImage bare = window->grab().toImage();
        const QImage shot = withFloatingPanels(bare, window, shown);
        shot.save(screenshotPath(QStringLiteral("patch-properties-left-patch-%1x%2.png")
                                     .arg(row.screen.width())
                                     .arg(row.screen.height())));
        const QRect inShot = patchShown.translated(-window->mapToGlobal(QPoint(0, 0)));
        for (const QPoint& corner : {inShot.topLeft(), inShot.topRight(), inShot.bottomLeft(), inShot.bottomRight()}) {
            int outline = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint at = corner + QPoint(dx, dy);
                    if (bare.valid(at) && bare.pixel(at) != qRgb(20, 160, 60) && shot.pixel(at) == bare.pixel(at))
                        ++outline;
                }
            EXPECT_GE(outline, 3) << corner.x() << "," << corner.y();
        }
        GmModel::instance()->closeImage();
        waitUntilIdle();
        delete window;
    }
}

TEST_F(ReceivedImageTest, UnsavedWorkAndNoKeepsTheDocumentAndTheTool)
{
    OvMainWindow* window = makeWindow();
    openChangedImage(window);
    const OvSourceImage* before = GmModel::instance()->sourceImage();
    GmTool* tool = GmTool::currentTool();
    ASSERT_NE(tool, GmTool::noTool());

    answer_ = false;
    window->receivedImageSlot(NamedImage(twoColours(), QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))));
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Unsaved changes")});
    EXPECT_EQ(GmModel::instance()->sourceImage(), before);
    EXPECT_EQ(GmTool::currentTool(), tool);

    answer_ = true;
    window->receivedImageSlot(NamedImage(twoColours(), QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))));
    waitUntilIdle();
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fullImage().size(), QSize(40, 30));
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), QStringLiteral("b.png"));
}

TEST_F(ReceivedImageTest, ShowObjectEdgesFollowsTheNumberOfEdges)
{
    const QString photo = path(QStringLiteral("edges.png"));
    ASSERT_TRUE(twoColours().save(photo, "PNG"));
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(window->fileHandler()->loadImage(photo));
    waitUntilIdle();
    ASSERT_NE(ViewOptions::instance(), nullptr);
    QCheckBox* box = ViewOptions::instance()->showEdgesBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    // All edges kept: nothing to tell apart, so the box is switched off;
    // fewer again, and it is back.
    EdgeDetectionOptions* panel = window->edgeFinder()->panel();
    for (int edges : {100, 50}) {
        panel->sensitivitySlider()->setValue(edges);
        ASSERT_TRUE(panel->applyButton()->isEnabled());
        panel->applyButton()->click();
        waitUntilIdle();
        EXPECT_EQ(box->isEnabled(), edges < 100) << edges;
    }
}

// A dropped file opens as File > Open opens it: upright, under its full
// name, remembered as the last image folder and in Recent Files.
TEST_F(ReceivedImageTest, DroppedFileOpensAsFileOpenWould)
{
    QDir(temp_.path()).mkpath(QStringLiteral("drops"));
    const QString folder = path(QStringLiteral("drops"));
    const QString photo = path(QStringLiteral("drops/turned.jpg"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(exifjpeg::orientationJpeg(twoColours(), 6, false));  // stored 40 x 30, upright 30 x 40
    }
    OvMainWindow* window = makeWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    drop(window->imageView(), &data);
    ASSERT_TRUE(imageArrives());
    waitUntilIdle();
    const OvSourceImage* image = GmModel::instance()->sourceImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fileName(), photo);
    const QImage upright = image->fullImage();
    ASSERT_EQ(upright.size(), QSize(30, 40));
    // The stored left half (green) is the top once turned.
    const QRgb top = upright.pixel(15, 3), bottom = upright.pixel(15, 36);
    EXPECT_LT(qAbs(qGreen(top) - 160) + qAbs(qRed(top) - 20), 24);
    EXPECT_LT(qAbs(qGreen(bottom) - 40) + qAbs(qRed(bottom) - 200), 24);

    EXPECT_EQ(FileHandler::lastImageDir(), folder);
    ASSERT_FALSE(window->fileHandler()->recentFiles().isEmpty());
    EXPECT_EQ(window->fileHandler()->recentFiles().first(), QFileInfo(photo).canonicalFilePath());
    EXPECT_FALSE(window->fileHandler()->fileSaveAsSlot());  // the dialog is cancelled
    ASSERT_EQ(proposals_.size(), 1);
    EXPECT_EQ(QFileInfo(proposals_.first()).path(), folder);
}

TEST_F(ReceivedImageTest, DesktopFileOpenRequests)
{
    const QString photo = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(twoColours().save(photo, "PNG"));
    // Before the window exists the request is left to the toolkit.
    EXPECT_FALSE(OvApplication::openFileRequest(photo));

    OvMainWindow* window = makeWindow();
    EXPECT_TRUE(OvApplication::openFileRequest(photo));
    ASSERT_TRUE(imageArrives());
    waitUntilIdle();
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), photo);

    // A control file, whatever the case of its extension; one that cannot be
    // read is reported and the program goes on.
    const QString control = path(QStringLiteral("missing.QOVX"));
    EXPECT_TRUE(OvApplication::openFileRequest(control));
    ASSERT_NE(currentHostLink(), nullptr);
    EXPECT_EQ(currentHostLink()->path(), control);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    setCurrentHostLink(nullptr);
}

}  // namespace

}  // namespace main_window_layout_test
