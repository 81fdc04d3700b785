// The main window's panels with the real engine: the sub-window list and its
// Window-menu entries, the "Options" bar, one analysis per opened image
// (started by the edge finding panel, a second submission cancels the
// first), the tool switch when an analysis begins, and a screenshot of the
// window with its docked panels.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageEdgeFinder.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/TitleWidget.h"
#include "workspace/ToolOptions.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QSet>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "ZeInProgress.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace main_window_panels_test {

namespace {

class MainWindowPanelsTest : public ShellFixture {
protected:
    QString photo(const QString& name, const QColor& left, const QColor& right)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x < 32 ? left : right).rgb());
        const QString file = path(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
};

TEST_F(MainWindowPanelsTest, SubWindowsComeInListOrderWithTheirShortcuts)
{
    struct Row {
        const char* objectName;
        const char* shortcut;
        bool docks;
        bool keepsWidth;
    };
    // The list's order.
    const Row rows[] = {{"DockWidget: Color Workspace", "C", false, false},
                        {"DockWidget: Patch Properties", "F9", false, false},
                        {"navigatorWindow_", "F6", true, false},
                        {"DockWidget: Edge Finding", "F7", true, true},
                        {"DockWidget: Edge Blending", "F8", true, true},
                        {"tipWindow_", "Ctrl+T", true, false}};
    OvMainWindow* window = makeWindow();
    ASSERT_NE(window->navigatorWindow(), nullptr);
    ASSERT_NE(window->edgeFinder(), nullptr);
    const QList<GmSubWindow*> list = window->subWindows();
    EXPECT_EQ(list.size(), 6) << "every panel is built";
    int next = 0;
    for (GmSubWindow* panel : list) {
        while (next < 6 && panel->objectName() != QLatin1String(rows[next].objectName))
            ++next;
        ASSERT_LT(next, 6) << "out of order or unknown: " << panel->objectName().toStdString();
        const Row& row = rows[next];
        SCOPED_TRACE(row.objectName);
        EXPECT_EQ(panel->toggleAction()->shortcut(), QKeySequence(QLatin1String(row.shortcut)));
        EXPECT_TRUE(window->windowMenu()->actions().contains(panel->toggleAction()));
        EXPECT_EQ(panel->dock(), row.docks ? window->fakeDock() : nullptr);
        EXPECT_EQ(panel->keepsWidth(), row.keepsWidth);
        EXPECT_FALSE(panel->isPatchPanel() && row.docks);
    }

    // The "Options" bar: after a separator in the Window menu, with its page holder.
    QToolBar* bar = window->optionsBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("ToolBar-Options"));
    EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    const QList<QAction*> menu = window->windowMenu()->actions();
    const int toggleAt = menu.indexOf(bar->toggleViewAction());
    ASSERT_GT(toggleAt, 0);
    EXPECT_TRUE(menu[toggleAt - 1]->isSeparator());
    auto* holder = bar->findChild<QWidget*>(QStringLiteral("OptionsWidget"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->minimumHeight(), 30);
    auto* layout = qobject_cast<QHBoxLayout*>(holder->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QStringLiteral("OptionsLayout"));
    EXPECT_EQ(layout->alignment(), Qt::AlignHCenter);
    const int optionsAt = layout->indexOf(GmTool::sharedOptionsPanel());
    ASSERT_GE(optionsAt, 0);
    EXPECT_EQ(layout->stretch(optionsAt), 1);
}

// Every analysis the window's engine thread completes without a cancel, by
// the image that was open when it ended.
class AnalysisLog : public QObject {
public:
    explicit AnalysisLog(ZembraThread* thread)
    {
        connect(thread, &ZembraThread::commandCancelling, this, [this](ZembraCommand* command) {
            if (dynamic_cast<ZeCmdAnalyseImage*>(command))
                cancelled.insert(command);
        });
        connect(thread, &ZembraThread::commandDiscarded, this, [this](ZembraCommand* command) {
            if (dynamic_cast<ZeCmdAnalyseImage*>(command))
                ++dropped;
        });
        connect(thread, &ZembraThread::commandFinished, this, [this](ZembraCommand* command) {
            if (!dynamic_cast<ZeCmdAnalyseImage*>(command))
                return;
            // A later command may reuse the address.
            if (cancelled.remove(command)) {
                ++dropped;
                return;
            }
            const OvSourceImage* image = GmModel::instance()->sourceImage();
            completed.append(image ? QFileInfo(image->fileName()).fileName() : QString());
        });
    }
    QSet<ZembraCommand*> cancelled;
    int dropped = 0;
    QStringList completed;
};

// Holds every analysis on the engine thread at its first progress report
// until that analysis is cancelled, so a tiny photo's analysis cannot end
// while a second image is still being decoded. Disarmed once a cancel
// comes after the second load began (that cancel is the second image's),
// and when it goes out of scope, so the engine never stays held.
class AnalysisHold : public QObject {
public:
    explicit AnalysisHold(ZembraThread* thread) : state_(std::make_shared<State>())
    {
        // Every engine report reaches the thread, the first one at once.
        zembra::ZeInProgress::setThrottleInterval(0.0);
        std::shared_ptr<State> state = state_;
        connect(
            thread, &ZembraThread::commandProgress, this,
            [state, thread](int, void*) {
                // The undo refresh runs engine work on the main thread.
                if (QThread::currentThread() != thread)
                    return;
                // Set before the command thread started, unchanged until it ends.
                ZembraCommand* command = thread->currentCommand();
                if (!dynamic_cast<ZeCmdAnalyseImage*>(command))
                    return;
                std::unique_lock<std::mutex> lock(state->lock);
                state->released.wait(lock, [&] { return !state->armed || state->cancelled == command; });
            },
            Qt::DirectConnection);
        connect(thread, &ZembraThread::commandCancelling, this, [state](ZembraCommand* command) {
            std::lock_guard<std::mutex> lock(state->lock);
            state->cancelled = command;
            if (state->secondLoadBegun)
                state->armed = false;
            state->released.notify_all();
        });
        // Cleared before the command is deleted, so a later command at the
        // same address is held again.
        connect(thread, &ZembraThread::commandFinished, this, [state](ZembraCommand* command) {
            std::lock_guard<std::mutex> lock(state->lock);
            if (state->cancelled == command)
                state->cancelled = nullptr;
        });
    }
    ~AnalysisHold() override
    {
        disarm();
        zembra::ZeInProgress::setThrottleInterval(double(0.1f));
    }
    void secondLoadBegins()
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        state_->secondLoadBegun = true;
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        state_->armed = false;
        state_->released.notify_all();
    }

private:
    // Shared with the engine thread's slot, which may still be returning
    // when this object goes.
    struct State {
        std::mutex lock;
        std::condition_variable released;
        bool armed = true;
        bool secondLoadBegun = false;
        ZembraCommand* cancelled = nullptr;
    };
    std::shared_ptr<State> state_;
};

TEST_F(MainWindowPanelsTest, OneAnalysisRunsPerOpenedImage)
{
    struct Row {
        const char* name;
        bool secondPanel;
        bool secondImage;
        int dropped;
    };
    // The window's Edge Finding panel and the one inside Patch Properties
    // both answer the session's start: the second submission cancels the first.
    const Row rows[] = {{"one image, the window's own two panels", false, false, 1},
                        {"a third panel's submission cancels the second", true, false, 2},
                        {"a second image cancels the first one's analysis", false, true, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OvMainWindow* window = makeWindow();
        std::unique_ptr<EdgeDetectionOptions> patchLevel;
        if (row.secondPanel)
            patchLevel = std::make_unique<EdgeDetectionOptions>(GmModel::instance(), false);
        AnalysisLog log(window->zembraThread());
        // The second image arrives while the first one's analysis runs: that
        // analysis waits for the cancel the second image brings.
        bool secondLoaded = false;
        std::unique_ptr<AnalysisHold> hold;
        if (row.secondImage) {
            hold = std::make_unique<AnalysisHold>(window->zembraThread());
            const QString second = photo(QStringLiteral("second.png"), Qt::green, Qt::white);
            QObject::connect(window->zembraThread(), &ZembraThread::commandStarted, &log,
                             [&secondLoaded, &hold, window, second](ZembraCommand* command) {
                                 if (!hold || secondLoaded || !dynamic_cast<ZeCmdAnalyseImage*>(command))
                                     return;
                                 hold->secondLoadBegins();
                                 secondLoaded = window->fileHandler()->loadImage(second);
                             });
        }
        ASSERT_TRUE(window->fileHandler()->loadImage(photo(QStringLiteral("first.png"), Qt::red, Qt::blue)));
        waitUntilIdle();
        EXPECT_EQ(secondLoaded, row.secondImage);
        EXPECT_EQ(log.completed, QStringList(row.secondImage ? QStringLiteral("second.png")
                                                             : QStringLiteral("first.png")));
        EXPECT_EQ(log.dropped, row.dropped);
        EXPECT_TRUE(GmModel::instance()->imageSmeg()->hasAnalysedSession());
        hold.reset();
        patchLevel.reset();
        discardWindow();
    }
}

TEST_F(MainWindowPanelsTest, AnAnalysisFromNoToolShowsTheWorkspaceWithTheDeleteLocalBrush)
{
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(window->fileHandler()->loadImage(photo(QStringLiteral("tool.png"), Qt::red, Qt::blue)));
    waitUntilIdle();
    GmTool* deleteLocal = window->toolOfClass("DeleteLocalTool");
    GmTool* hand = window->toolOfClass("PanTool");
    ASSERT_TRUE(deleteLocal && hand);
    struct Row {
        int tab;
        GmTool* before;
        GmTool* after;
        int tabAfter;
    };
    const Row rows[] = {{ImageView::Source, GmTool::noTool(), deleteLocal, ImageView::Workspace},
                        {ImageView::Cutout, GmTool::noTool(), deleteLocal, ImageView::Workspace},
                        {ImageView::Source, hand, hand, ImageView::Source},
                        {ImageView::Workspace, hand, hand, ImageView::Workspace}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        window->imageView()->ensureViewTab(row.tab, row.tab);
        ASSERT_TRUE(row.before->installSlot());
        emit GmModel::instance()->imageAnalysisHasBegun();
        EXPECT_EQ(GmTool::currentTool(), row.after);
        EXPECT_EQ(window->imageView()->currentViewTab(), row.tabAfter);
    }
    // Applying new options re-analyses without a tool switch.
    EdgeDetectionOptions* panel = window->edgeFinder()->panel();
    panel->sensitivitySlider()->setValue(panel->sensitivitySlider()->value() == 20 ? 30 : 20);
    ASSERT_TRUE(panel->applyButton()->isEnabled());
    panel->applyButton()->click();
    waitUntilIdle();
    EXPECT_EQ(GmTool::currentTool(), hand);
    EXPECT_TRUE(GmModel::instance()->imageSmeg()->hasAnalysedSession());
}

TEST_F(MainWindowPanelsTest, TheZoomActionsStepThroughTheNavigator)
{
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    ASSERT_TRUE(window->fileHandler()->loadImage(photo(QStringLiteral("zoom.png"), Qt::red, Qt::blue)));
    waitUntilIdle();
    NavigatorWindow* navigator = window->navigatorWindow();
    GmZoomWidget* canvas = window->imageView()->canvas();
    QAction* zoomIn = window->action(OvMainWindow::ZoomInAction);
    QAction* zoomOut = window->action(OvMainWindow::ZoomOutAction);

    // The view tells its new zoom once its layout has settled.
    auto trigger = [](QAction* action) {
        action->trigger();
        QApplication::processEvents();
    };

    // The view's zoom reaches the navigator; the navigator's steps reach the view.
    trigger(window->action(OvMainWindow::ActualPixelsAction));
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1.0);
    EXPECT_DOUBLE_EQ(navigator->percentBox()->value(), 100.0);
    trigger(zoomIn);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1.25);
    trigger(zoomOut);
    trigger(zoomOut);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 0.8);

    // At the top of the scale Zoom In is off until the zoom comes down.
    navigator->percentBox()->setValue(NavigatorWindow::MaxPercent);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas->zoom(), 16.0);
    EXPECT_FALSE(zoomIn->isEnabled());
    trigger(zoomOut);
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_DOUBLE_EQ(canvas->zoom(), 12.8);
}

TEST_F(MainWindowPanelsTest, ScreenshotShowsTheDockedPanelsBesideTheCanvas)
{
    OvMainWindow* window = makeWindow();
    window->resize(1000, 700);
    ASSERT_TRUE(window->fileHandler()->loadImage(photo(QStringLiteral("shot.png"), Qt::red, Qt::blue)));
    waitUntilIdle();
    for (GmSubWindow* panel : window->subWindows()) {
        if (!panel->dock())
            continue;
        panel->setFloating(false, true);
        panel->userShow();
    }
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(window->fakeDock()->isVisible());

    const QImage shot = window->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/main-window-panels.png")));

    // The canvas shows the photo's red half; the panels sit right of the
    // image view, and their title bars are neither the photo nor the
    // window's plain background.
    GmZoomWidget* canvas = window->imageView()->canvas();
    const QPoint red = canvas->mapTo(window, canvas->imageRect().topLeft() + QPoint(4, 4));
    EXPECT_EQ(QColor(shot.pixel(red)), QColor(Qt::red));
    ImageView* view = window->imageView();
    const int viewRight = view->mapTo(window, QPoint(view->width(), 0)).x();
    const QColor plain = window->palette().color(QPalette::Window);
    for (GmSubWindow* panel : {static_cast<GmSubWindow*>(window->navigatorWindow()),
                               static_cast<GmSubWindow*>(window->edgeFinder())}) {
        ASSERT_TRUE(panel->isVisible());
        EXPECT_GE(panel->mapTo(window, QPoint(0, 0)).x(), viewRight);
        QWidget* title = panel->titleWidget();
        const QColor bar(shot.pixel(title->mapTo(window, QPoint(4, title->height() / 2))));
        for (const QColor& other : {QColor(Qt::red), QColor(Qt::blue), plain})
            EXPECT_NE(bar, other);
    }
}

}  // namespace

}  // namespace main_window_panels_test
