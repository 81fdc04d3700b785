// Cancelling a change of the Workspace Resolution while the engine finds
// the edges at the new factor: the document goes back to the factor, the
// analysis and the statuses it had, and the status bar says so.
#include "OutlinePixels.h"
#include "ShellFixture.h"

#include "BlockingCommand.h"

#include "files/FileHandler.h"
#include "model/BrushRegion.h"
#include "model/OvSourceImage.h"
#include "model/DocumentHooks.h"
#include "model/GmBrushing.h"
#include "model/GmStatusArray.h"
#include "model/ZeCmdSelect.h"
#include "model/SegmentationStuff.h"
#include "model/StreamTypes.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZeCmdBeginSession.h"
#include "model/ZeCmdNewStatusImage.h"
#include "workspace/GmTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageEdgeFinder.h"
#include "workspace/MaskBrushes.h"
#include "workspace/ViewOptions.h"

#include "ZeInProgress.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

namespace resolution_cancel_test {

namespace {

class ResolutionCancelTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // As the program does at its start: brush patches hold paths.
        registerStreamTypes();
        // Every engine report reaches the thread, so a cancel lands inside
        // the analysis however short it is.
        zembra::ZeInProgress::setThrottleInterval(0.0);
        DocumentHooks::setResolutionQuestionHook([this] {
            ++resolutionQuestions_;
            return true;
        });
    }
    void TearDown() override
    {
        DocumentHooks::setResolutionQuestionHook({});
        zembra::ZeInProgress::setThrottleInterval(double(0.1f));
        ShellFixture::TearDown();
    }

    // Noise in two halves of different colour: many edges to find, so the
    // analysis reports progress many times.
    QString noisyPhoto(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 26);
                image.setPixel(x, y, x < width / 2 ? qRgb(20 + n, 150 + n, 60) : qRgb(200 - n, 40, 120 + n));
            }
        const QString file = path(QStringLiteral("noisy.png"));
        image.save(file, "PNG");
        return file;
    }

    // A shown window with the noisy photo open and analysed.
    void openNoisyPhoto(OvMainWindow** window, int width, int height)
    {
        *window = makeWindow();
        (*window)->resize(900, 600);
        (*window)->show();
        ASSERT_TRUE((*window)->fileHandler()->loadImage(noisyPhoto(width, height)));
        waitUntilIdle();
    }

    // A Keep stroke down the image column x, as the brush makes it.
    void keepStroke(OvMainWindow* window, int x)
    {
        GmModel* model = GmModel::instance();
        auto* brushing = new GmBrushing(model, QColor(255, 255, 0));
        brushing->brushing().beginStroke(QPointF(x, 20));
        brushing->brushing().extendStroke(QPointF(x, 100));
        window->zembraThread()->submit(new ZeCmdSelect(model, brushing, 15, ZE_KEEP, ZE_SELECT_PAINT, 0.0f, 0));
        waitUntilIdle();
    }

    // The basic status at an image point.
    static int statusAt(int x, int y)
    {
        GmModel* model = GmModel::instance();
        const QImage& statuses = model->statusArray()->statusImage();
        return statuses.constScanLine(y / model->resolution())[x / model->resolution()] & 15;
    }

    // Chooses the factor in the view options and waits for its edges.
    void choose(int factor)
    {
        ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:%1").arg(factor));
        waitUntilIdle();
        ASSERT_EQ(GmModel::instance()->resolution(), factor);
        ASSERT_TRUE(GmModel::instance()->imageSmeg()->hasAnalysedSession());
    }

    // Chooses the factor and presses Cancel as soon as its edges are being
    // found; returns once the document says it is back.
    void chooseAndCancelWhileFindingEdges(OvMainWindow* window, int factor)
    {
        GmModel* model = GmModel::instance();
        QAction* cancel = window->action(OvMainWindow::CancelAction);
        bool acted = false;
        QObject scope;
        QObject::connect(
            window->zembraThread(), &ZembraThread::commandProgress, &scope,
            [&](int, void*) {
                if (acted || !model->imageSmeg()->isAnalysing() || model->resolution() != factor)
                    return;
                acted = true;
                cancel->trigger();
            },
            Qt::QueuedConnection);
        const int before = model->resolution();
        QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
        ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:%1").arg(factor));
        ASSERT_TRUE(back.count() > 0 || back.wait(20000));
        waitUntilIdle();
        ASSERT_TRUE(acted);
        ASSERT_EQ(model->resolution(), before);
    }

    // A brush patch along the image row y, as the patch brush leaves it.
    static void brushPatch(int y)
    {
        GmModel* model = GmModel::instance();
        auto* stroke = new GmBrushing(model, QColor(255, 255, 0));
        stroke->brushing().beginStroke(QPointF(100, y));
        stroke->brushing().extendStroke(QPointF(200, y));
        auto* patch = new BrushRegion(model, stroke->brushing());
        patch->startSubSession(stroke);
    }

    static int brushPatches()
    {
        int n = 0;
        for (ArrowTarget* target : GmModel::instance()->regions())
            n += target->isBrushRegion() ? 1 : 0;
        return n;
    }

    int resolutionQuestions_ = 0;
};

// The photo analysed at 1:2 with a Keep stroke; then 1:1 is chosen, and as
// soon as the analysis at 1:1 reports progress the user either cancels, or
// changes an option and applies it (which replaces that analysis and must
// not count as a cancel).
TEST_F(ResolutionCancelTest, CancelWhileFindingEdgesGoesBackApplyDoesNot)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    QComboBox* combo = ViewOptions::instance()->resolutionCombo();
    GmModel* model = GmModel::instance();
    EdgeDetectionOptions* panel = window->edgeFinder()->panel();
    KeepLocalTool* local = toolOf<KeepLocalTool>(window);
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(cancel, nullptr);

    enum Action { Cancel, Apply };
    for (Action action : {Cancel, Apply}) {
        SCOPED_TRACE(action == Cancel ? "Cancel" : "Apply");
        combo->setCurrentText(QStringLiteral("1:2"));
        waitUntilIdle();
        ASSERT_EQ(model->resolution(), 2);
        ASSERT_TRUE(model->imageSmeg()->hasAnalysedSession());
        auto* brushing = new GmBrushing(model, QColor(255, 255, 0));
        brushing->brushing().beginStroke(QPointF(40, 20));
        brushing->brushing().extendStroke(QPointF(40, 200));
        window->zembraThread()->submit(new ZeCmdSelect(model, brushing, 15, ZE_KEEP, ZE_SELECT_PAINT, 0.0f, 0));
        waitUntilIdle();
        const QImage statusesBefore = model->statusArray()->statusImage().copy();
        ASSERT_TRUE(model->statusArray()->statusesPresent() & ZE_KEEP);
        const int appliedBefore = model->imageSmeg()->options().sensitivity.applied;
        const int questionsBefore = resolutionQuestions_;

        bool acted = false;
        // The lambda goes with this frame, also when an assertion leaves it early.
        QObject scope;
        QObject::connect(
            window->zembraThread(), &ZembraThread::commandProgress, &scope,
            [&](int, void*) {
                if (acted || !model->imageSmeg()->isAnalysing() || model->resolution() != 1)
                    return;
                acted = true;
                if (action == Cancel) {
                    cancel->trigger();
                } else {
                    QSlider* slider = panel->sensitivitySlider();
                    slider->setValue(slider->value() == 40 ? 41 : 40);
                    panel->applyButton()->click();
                }
            },
            Qt::QueuedConnection);
        const QString backText = QStringLiteral("Canceled: back at 1:2");
        QSignalSpy messages(window->statusBar(), &QStatusBar::messageChanged);
        combo->setCurrentText(QStringLiteral("1:1"));
        if (action == Cancel) {
            // The document is back once the analysis at 1:2 has ended again.
            while (window->statusBar()->currentMessage() != backText)
                ASSERT_TRUE(messages.wait(20000)) << window->statusBar()->currentMessage().toStdString() << (AppLogger::global() ? AppLogger::global()->filePath().toStdString() : std::string());
    if (AppLogger::global()) { QFile f(AppLogger::global()->filePath()); f.open(QIODevice::ReadOnly); std::cerr << f.readAll().right(3000).toStdString(); }
        }
        waitUntilIdle();
        ASSERT_TRUE(acted);
        EXPECT_EQ(resolutionQuestions_, questionsBefore + 1);

        const int factor = action == Cancel ? 2 : 1;
        EXPECT_EQ(model->resolution(), factor);
        EXPECT_EQ(combo->currentText(), QStringLiteral("1:%1").arg(factor));
        EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        EXPECT_TRUE(local->action()->isEnabled());
        const QString shot = action == Cancel ? QStringLiteral("resolution-change-cancelled.png")
                                              : QStringLiteral("resolution-change-applied.png");
        EXPECT_GT(outlinePixels(window, shot), 0);
        if (action == Cancel) {
            // The statuses and options of 1:2 are back, and the bar says why.
            EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
            EXPECT_EQ(model->imageSmeg()->options().sensitivity.applied, appliedBefore);
            EXPECT_FALSE(model->imageSmeg()->options().isChanged());
            EXPECT_EQ(window->statusBar()->currentMessage(), backText);
            // Choosing 1:1 again is a change like any other.
            combo->setCurrentText(QStringLiteral("1:1"));
            waitUntilIdle();
            EXPECT_EQ(model->resolution(), 1);
            EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        } else {
            EXPECT_FALSE(model->statusArray()->statusesPresent() & ZE_KEEP);
        }
    }
}

// Cancel at every moment of a change, in both directions: from the first
// one (Cancel is enabled at once), while the new status image is made and
// the new session begun, while its edges are found, and again while the
// document goes back. Every time the document is the one of before: factor,
// working image, statuses, undo counts, edges and tool, with no analysis run
// to get there; choosing the factor again then changes it.
TEST_F(ResolutionCancelTest, CancelAtAnyMomentKeepsTheDocumentOfBefore)
{
    const int width = 320, height = 240;
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, width, height));
    GmModel* model = GmModel::instance();
    QComboBox* combo = ViewOptions::instance()->resolutionCombo();
    KeepLocalTool* local = toolOf<KeepLocalTool>(window);
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(cancel, nullptr);

    enum Moment { AtOnce, NewStatusImage, BeginSession, FindingEdges, Twice };
    struct Row {
        const char* name;
        int from;
        int to;
        Moment moment;
    };
    const Row rows[] = {
        {"at once", 2, 1, AtOnce},
        {"making the status image", 2, 1, NewStatusImage},
        {"beginning the session", 2, 1, BeginSession},
        {"finding edges", 2, 1, FindingEdges},
        {"twice", 2, 1, Twice},
        {"at once, 1:1 to 1:2", 1, 2, AtOnce},
        {"finding edges, 1:1 to 1:2", 1, 2, FindingEdges},
        {"twice, 1:1 to 1:2", 1, 2, Twice},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(choose(row.from));
        local->action()->trigger();
        ASSERT_EQ(GmTool::currentTool(), local);
        ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
        ASSERT_NO_FATAL_FAILURE(keepStroke(window, 60));
        const QImage statusesBefore = model->statusArray()->statusImage().copy();
        const QSize workingBefore = model->sourceImage()->workingCopy().image.size();
        const unsigned undoBefore = model->undoCount(), redoBefore = model->redoCount();
        ASSERT_EQ(undoBefore, 2u);

        bool acted = false, enabled = false, goingBack = false;
        int analysesAfterCancel = 0, wrongScale = 0;
        auto press = [&] {
            acted = true;
            enabled = cancel->isEnabled();
            cancel->trigger();
        };
        // The working image shown always matches the factor the canvas scales it by.
        auto checkScale = [&] {
            const QSize shown = model->sourceImage()->workingCopy().image.size();
            const int f = model->resolution();
            if (shown != QSize((width + f - 1) / f, (height + f - 1) / f))
                ++wrongScale;
        };
        // The command is looked at as it starts; Cancel is pressed from the
        // event loop, as a user would, while that command still runs.
        bool pressNext = false;
        QObject scope;
        QObject::connect(window->zembraThread(), &ZembraThread::commandStarted, &scope, [&](ZembraCommand* command) {
            checkScale();
            if (acted) {
                if (dynamic_cast<ZeCmdAnalyseImage*>(command))
                    ++analysesAfterCancel;
                return;
            }
            if (model->resolution() == row.to &&
                ((row.moment == NewStatusImage && dynamic_cast<ZeCmdNewStatusImage*>(command)) ||
                 (row.moment == BeginSession && dynamic_cast<ZeCmdBeginSession*>(command))))
                pressNext = true;
        });
        QObject::connect(
            window->zembraThread(), &ZembraThread::commandStarted, &scope,
            [&](ZembraCommand*) {
                if (pressNext && !acted) {
                    press();
                } else if (acted && row.moment == Twice && !goingBack) {
                    // Once more while the new session is being dropped.
                    goingBack = true;
                    cancel->trigger();
                }
            },
            Qt::QueuedConnection);
        QObject::connect(
            window->zembraThread(), &ZembraThread::commandProgress, &scope,
            [&](int, void*) {
                checkScale();
                if (acted || (row.moment != FindingEdges && row.moment != Twice) ||
                    !model->imageSmeg()->isAnalysing() || model->resolution() != row.to)
                    return;
                press();
                if (row.moment == Twice)
                    cancel->trigger();
            },
            Qt::QueuedConnection);
        QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
        combo->setCurrentText(QStringLiteral("1:%1").arg(row.to));
        if (row.moment == AtOnce)
            press();
        ASSERT_TRUE(back.count() > 0 || back.wait(20000));
        waitUntilIdle();
        ASSERT_TRUE(acted);

        EXPECT_TRUE(enabled) << "Cancel was grey";
        EXPECT_EQ(analysesAfterCancel, 0) << "going back found the edges again";
        EXPECT_EQ(wrongScale, 0);
        EXPECT_EQ(model->resolution(), row.from);
        EXPECT_EQ(combo->currentText(), QStringLiteral("1:%1").arg(row.from));
        EXPECT_EQ(model->sourceImage()->workingCopy().image.size(), workingBefore);
        EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
        EXPECT_EQ(model->undoCount(), undoBefore);
        EXPECT_EQ(model->redoCount(), redoBefore);
        EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        EXPECT_EQ(GmTool::currentTool(), local);
        EXPECT_TRUE(local->action()->isEnabled());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Canceled: back at 1:%1").arg(row.from));
        EXPECT_GT(outlinePixels(window, QStringLiteral("resolution-cancel-%1.png").arg(&row - rows)), 0);

        // The factor can be chosen again, and the change then completes.
        ASSERT_NO_FATAL_FAILURE(choose(row.to));
        EXPECT_EQ(GmTool::currentTool(), local);
    }
}

// Undo after a cancelled change takes back one stroke at a time, as before
// the change, and the redo history of before is still there.
TEST_F(ResolutionCancelTest, UndoAfterACancelledChangeTakesOneStrokeBack)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    QAction* undo = window->action(OvMainWindow::UndoAction);
    QAction* redo = window->action(OvMainWindow::RedoAction);
    ASSERT_NO_FATAL_FAILURE(choose(2));
    for (int x : {30, 60, 90})
        ASSERT_NO_FATAL_FAILURE(keepStroke(window, x));
    undo->trigger();
    waitUntilIdle();
    ASSERT_EQ(statusAt(90, 50), ZE_UNASSIGNED);

    ASSERT_NO_FATAL_FAILURE(chooseAndCancelWhileFindingEdges(window, 1));
    EXPECT_EQ(model->undoCount(), 2u);
    EXPECT_EQ(model->redoCount(), 1u);
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    waitUntilIdle();
    EXPECT_EQ(statusAt(90, 50), ZE_KEEP);

    // One Ctrl+Z is one stroke.
    const int expected[][3] = {{ZE_KEEP, ZE_KEEP, ZE_UNASSIGNED},
                               {ZE_KEEP, ZE_UNASSIGNED, ZE_UNASSIGNED},
                               {ZE_UNASSIGNED, ZE_UNASSIGNED, ZE_UNASSIGNED}};
    for (const auto& row : expected) {
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        waitUntilIdle();
        EXPECT_EQ(statusAt(30, 50), row[0]);
        EXPECT_EQ(statusAt(60, 50), row[1]);
        EXPECT_EQ(statusAt(90, 50), row[2]);
    }
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(model->redoCount(), 3u);
}

// The statuses a project brings are where its history starts: there is
// nothing to undo after opening it, and undo stops there after new strokes.
TEST_F(ResolutionCancelTest, UndoAfterOpeningAProjectStopsAtItsStatuses)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    QAction* undo = window->action(OvMainWindow::UndoAction);
    QAction* redo = window->action(OvMainWindow::RedoAction);
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    fileAnswers_.push_back(path(QStringLiteral("painted.qovp")));
    window->fileHandler()->projectSaveAsSlot();
    const QString project = path(QStringLiteral("painted.qovp"));
    ASSERT_TRUE(QFileInfo::exists(project));
    window->fileHandler()->fileCloseSlot();
    waitUntilIdle();
    ASSERT_TRUE(window->fileHandler()->loadProject(project));
    waitUntilIdle();

    EXPECT_EQ(statusAt(40, 50), ZE_KEEP);
    EXPECT_EQ(model->undoCount(), 0u);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty());

    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 80));
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    waitUntilIdle();
    EXPECT_EQ(statusAt(80, 50), ZE_UNASSIGNED);
    EXPECT_EQ(statusAt(40, 50), ZE_KEEP) << "the project's statuses stay";
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    waitUntilIdle();
    EXPECT_EQ(statusAt(80, 50), ZE_KEEP);
}

// A change that completes leaves the tool in hand as it found it.
TEST_F(ResolutionCancelTest, TheToolInHandStaysAcrossAChange)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    KeepLocalTool* local = toolOf<KeepLocalTool>(window);
    ASSERT_NE(local, nullptr);
    local->action()->trigger();
    ASSERT_EQ(GmTool::currentTool(), local);
    for (int factor : {2, 1}) {
        SCOPED_TRACE(factor);
        ASSERT_NO_FATAL_FAILURE(choose(factor));
        EXPECT_EQ(GmTool::currentTool(), local);
        EXPECT_TRUE(local->action()->isChecked());
    }
}

// A project saved while a change of resolution is under way holds the
// painting the user sees: the document of before, which the change has not
// yet replaced (its factor, the statuses the project brought, its brush
// patch and the stroke painted since). Whatever then becomes of the change
// (cancelled once, twice, or let finish), the file opens again with all of
// it, and a cancelled change brings the same document back.
TEST_F(ResolutionCancelTest, SaveProjectDuringAChangeHoldsThePaintingOfBefore)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NO_FATAL_FAILURE(choose(2));
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    brushPatch(150);
    waitUntilIdle();
    const QString base = path(QStringLiteral("base.qovp"));
    fileAnswers_.push_back(base);
    window->fileHandler()->projectSaveAsSlot();
    ASSERT_TRUE(QFileInfo::exists(base));

    enum Moment { AtOnce, NewStatusImage, BeginSession, FindingEdges };
    enum Then { CancelOnce, CancelTwice, LetFinish };
    const char* const momentNames[] = {"at once", "making the status image", "beginning the session",
                                       "finding edges"};
    const char* const thenNames[] = {"Cancel once", "Cancel twice", "let it finish"};
    int index = 0;
    for (Moment moment : {AtOnce, NewStatusImage, BeginSession, FindingEdges})
        for (Then then : {CancelOnce, CancelTwice, LetFinish}) {
            SCOPED_TRACE(std::string(momentNames[moment]) + ", " + thenNames[then]);
            ASSERT_TRUE(window->fileHandler()->loadProject(base));
            waitUntilIdle();
            ASSERT_EQ(model->resolution(), 2);
            ASSERT_EQ(statusAt(40, 50), ZE_KEEP);
            ASSERT_EQ(brushPatches(), 1);
            // The stroke painted since the project was opened.
            ASSERT_NO_FATAL_FAILURE(keepStroke(window, 60));
            const QImage statusesBefore = model->statusArray()->statusImage().copy();
            const QString saved = path(QStringLiteral("during-%1.qovp").arg(index++));

            bool acted = false, pressNext = false;
            QString barText;
            auto act = [&] {
                acted = true;
                fileAnswers_.push_back(saved);
                window->fileHandler()->projectSaveAsSlot();
                barText = window->statusBar()->currentMessage();
                if (then != LetFinish)
                    cancel->trigger();
                if (then == CancelTwice)
                    cancel->trigger();
            };
            QObject scope;
            QObject::connect(window->zembraThread(), &ZembraThread::commandStarted, &scope,
                             [&](ZembraCommand* command) {
                                 if (!acted && model->resolution() == 1 &&
                                     ((moment == NewStatusImage && dynamic_cast<ZeCmdNewStatusImage*>(command)) ||
                                      (moment == BeginSession && dynamic_cast<ZeCmdBeginSession*>(command))))
                                     pressNext = true;
                             });
            QObject::connect(
                window->zembraThread(), &ZembraThread::commandStarted, &scope,
                [&](ZembraCommand*) {
                    if (pressNext && !acted)
                        act();
                },
                Qt::QueuedConnection);
            QObject::connect(
                window->zembraThread(), &ZembraThread::commandProgress, &scope,
                [&](int, void*) {
                    if (!acted && moment == FindingEdges && model->imageSmeg()->isAnalysing() &&
                        model->resolution() == 1)
                        act();
                },
                Qt::QueuedConnection);
            QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
            QSignalSpy ended(model, &GmModel::resolutionChangeFinished);
            ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:1"));
            if (moment == AtOnce)
                act();
            ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
            waitUntilIdle();
            ASSERT_TRUE(acted);

            // The save was written at once, and said so: it did not wait for
            // the change, nor was it the one Cancel cancelled.
            EXPECT_EQ(barText, QStringLiteral("Project during-%1.qovp saved").arg(index - 1));
            EXPECT_EQ(window->fileHandler()->projectFileName(), saved);
            if (then == LetFinish) {
                EXPECT_EQ(back.count(), 0);
                EXPECT_EQ(model->resolution(), 1);
            } else {
                // The change the bar named was cancelled: the painting is back.
                EXPECT_EQ(back.count(), 1);
                EXPECT_EQ(model->resolution(), 2);
                EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
                EXPECT_EQ(brushPatches(), 1);
            }

            // The file holds the painting of before.
            ASSERT_TRUE(QFileInfo::exists(saved));
            ASSERT_TRUE(window->fileHandler()->loadProject(saved));
            waitUntilIdle();
            EXPECT_EQ(model->resolution(), 2);
            EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
            EXPECT_EQ(statusAt(40, 50), ZE_KEEP);
            EXPECT_EQ(statusAt(60, 50), ZE_KEEP);
            EXPECT_EQ(brushPatches(), 1);
            EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        }
}

// A save chosen while the change still waits for the engine's work of
// before waits too (that work writes the statuses it saves), and the status
// bar names it: Cancel then cancels the save, a second Cancel the change,
// and the painting stays. Let be, the save writes the document of before as
// soon as that work has ended, while the change goes on.
TEST_F(ResolutionCancelTest, SaveWaitingBesideAChangeIsWhatCancelCancels)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NO_FATAL_FAILURE(choose(2));
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    const QImage statusesBefore = model->statusArray()->statusImage().copy();

    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "Cancel" : "let it be");
        ASSERT_EQ(model->resolution(), 2);
        const QString saved = path(cancelled ? QStringLiteral("cancelled.qovp") : QStringLiteral("kept.qovp"));
        CommandGate gate;
        window->zembraThread()->submit(new BlockingCommand(&gate, QStringLiteral("Holding")));
        QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
        QSignalSpy ended(model, &GmModel::resolutionChangeFinished);
        QSignalSpy saveEnded(window->fileHandler(), &FileHandler::saveFinished);
        ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:1"));
        ASSERT_TRUE(model->resolutionChangePending());
        fileAnswers_.push_back(saved);
        window->fileHandler()->projectSaveAsSlot();
        EXPECT_TRUE(window->fileHandler()->isSavePending());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Saving project %1...")
                                                             .arg(QFileInfo(saved).fileName()));
        if (cancelled) {
            cancel->trigger();
            ASSERT_EQ(saveEnded.count(), 1);
            EXPECT_FALSE(saveEnded.at(0).at(0).toBool());
            EXPECT_TRUE(model->resolutionChangePending()) << "Cancel went to the change, not the save";
            cancel->trigger();
            gate.release();
            ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
            waitUntilIdle();
            EXPECT_EQ(back.count(), 1);
            EXPECT_FALSE(QFileInfo::exists(saved));
            EXPECT_EQ(model->resolution(), 2);
            EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
            continue;
        }
        gate.release();
        ASSERT_TRUE(saveEnded.count() > 0 || saveEnded.wait(20000));
        EXPECT_TRUE(saveEnded.at(0).at(0).toBool());
        EXPECT_TRUE(model->resolutionChangePending()) << "the save waited for the whole change";
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
        waitUntilIdle();
        EXPECT_EQ(model->resolution(), 1);
        ASSERT_TRUE(window->fileHandler()->loadProject(saved));
        waitUntilIdle();
        EXPECT_EQ(model->resolution(), 2);
        EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
    }
}

// A save chosen once Cancel has been pressed, while the change is being
// taken back, writes the same document of before: the one coming back.
TEST_F(ResolutionCancelTest, SaveProjectWhileAChangeGoesBackHoldsThePainting)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NO_FATAL_FAILURE(choose(2));
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    brushPatch(150);
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 60));
    const QImage statusesBefore = model->statusArray()->statusImage().copy();
    const QString saved = path(QStringLiteral("going-back.qovp"));

    bool acted = false, goingBack = false;
    QObject scope;
    QObject::connect(
        window->zembraThread(), &ZembraThread::commandProgress, &scope,
        [&](int, void*) {
            if (acted || !model->imageSmeg()->isAnalysing() || model->resolution() != 1)
                return;
            acted = true;
            cancel->trigger();
            // Going back waits for the analysis to let go.
            goingBack = model->resolutionChangePending();
            fileAnswers_.push_back(saved);
            window->fileHandler()->projectSaveAsSlot();
        },
        Qt::QueuedConnection);
    QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
    ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:1"));
    ASSERT_TRUE(back.count() > 0 || back.wait(20000));
    waitUntilIdle();
    ASSERT_TRUE(acted);
    EXPECT_TRUE(goingBack);
    EXPECT_EQ(model->resolution(), 2);

    ASSERT_TRUE(QFileInfo::exists(saved));
    ASSERT_TRUE(window->fileHandler()->loadProject(saved));
    waitUntilIdle();
    EXPECT_EQ(model->resolution(), 2);
    EXPECT_EQ(model->statusArray()->statusImage(), statusesBefore);
    EXPECT_EQ(brushPatches(), 1);
}

// A change chosen while the photo's first edges are still being found, then
// cancelled: the document goes back to its factor and its edges are found
// there, so it can be worked on (and the factor chosen again).
TEST_F(ResolutionCancelTest, ChangeDuringTheFirstAnalysisThenCancelFindsTheEdges)
{
    enum Moment { AtOnce, FindingEdges };
    const struct {
        const char* name;
        Moment moment;
    } rows[] = {{"during the first analysis, Cancel at once", AtOnce},
                {"during the first analysis, Cancel while finding edges", FindingEdges}};
    OvMainWindow* window = makeWindow();
    window->resize(900, 600);
    window->show();
    GmModel* model = GmModel::instance();
    KeepLocalTool* local = toolOf<KeepLocalTool>(window);
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    ASSERT_NE(local, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(window->fileHandler()->loadImage(noisyPhoto(320, 240)));
        ASSERT_EQ(model->resolution(), 1);
        bool chosen = false, pressed = false;
        QObject scope;
        QObject::connect(
            window->zembraThread(), &ZembraThread::commandProgress, &scope,
            [&](int, void*) {
                if (!model->imageSmeg()->isAnalysing())
                    return;
                if (!chosen && model->resolution() == 1) {
                    chosen = true;
                    ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:2"));
                    if (row.moment == AtOnce) {
                        pressed = true;
                        cancel->trigger();
                    }
                } else if (chosen && !pressed && model->resolution() == 2) {
                    pressed = true;
                    cancel->trigger();
                }
            },
            Qt::QueuedConnection);
        QSignalSpy back(model, &GmModel::resolutionChangeCancelled);
        ASSERT_TRUE(back.wait(20000));
        waitUntilIdle();
        ASSERT_TRUE(pressed);

        EXPECT_EQ(model->resolution(), 1);
        EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        EXPECT_TRUE(local->action()->isEnabled());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Canceled: back at 1:1"));
        EXPECT_GT(outlinePixels(window, QStringLiteral("resolution-first-analysis-%1.png").arg(&row - rows)), 0);
        ASSERT_NO_FATAL_FAILURE(choose(2));
    }
}

// The options shown after a cancelled change are those of the document that
// came back: the edge width it was analysed at, not the new factor's
// default carried back.
TEST_F(ResolutionCancelTest, OptionsShownAfterACancelledChangeAreTheDocumentsOwn)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    EdgeDetectionOptions* panel = window->edgeFinder()->panel();
    QSlider* width = panel->widthSlider();
    ASSERT_EQ(model->resolution(), 1);
    width->setValue(width->value() == 11 ? 12 : 11);
    const int analysedAt = width->value();
    panel->applyButton()->click();
    waitUntilIdle();
    ASSERT_EQ(model->imageSmeg()->options().width.applied, analysedAt);

    ASSERT_NO_FATAL_FAILURE(chooseAndCancelWhileFindingEdges(window, 4));
    EXPECT_EQ(model->imageSmeg()->options().width.applied, analysedAt);
    EXPECT_EQ(width->value(), analysedAt);
    EXPECT_EQ(panel->shownRecord(), &model->imageSmeg()->options());
}

// Records what the status bar showed each time it was painted.
class StatusBarPaints : public QObject {
public:
    StatusBarPaints(OvMainWindow* window) : window_(window) { window->statusBar()->installEventFilter(this); }
    // Texts painted with Cancel enabled, in order.
    QStringList withCancel;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        QAction* cancel = window_->action(OvMainWindow::CancelAction);
        if (event->type() == QEvent::Paint && cancel->isEnabled())
            withCancel.append(window_->statusBar()->currentMessage());
        return false;
    }

private:
    OvMainWindow* window_;
};

// After Yes the new factor's working image is made on the window's thread
// (seconds on a large photo): by then the window has already painted the
// change's status text with Cancel enabled, not after it.
TEST_F(ResolutionCancelTest, AChangeIsShownBeforeItsWorkingImageIsMade)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNoisyPhoto(&window, 320, 240));
    GmModel* model = GmModel::instance();
    ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    for (int factor : {2, 1}) {
        SCOPED_TRACE(factor);
        StatusBarPaints paints(window);
        QStringList paintedBefore;
        bool made = false;
        QObject scope;
        // Emitted once the working image at the new factor exists.
        QObject::connect(model, &GmModel::resolutionChanged, &scope, [&](int oldFactor, int newFactor) {
            if (made || oldFactor == newFactor)
                return;
            made = true;
            paintedBefore = paints.withCancel;
        });
        const int questions = resolutionQuestions_;
        ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:%1").arg(factor));
        ASSERT_TRUE(made);
        EXPECT_EQ(resolutionQuestions_, questions + 1);
        EXPECT_TRUE(paintedBefore.contains(QStringLiteral("Creating New Status Image...")))
            << paintedBefore.join(QStringLiteral(" | ")).toStdString();
        waitUntilIdle();
        ASSERT_EQ(model->resolution(), factor);
        ASSERT_NO_FATAL_FAILURE(keepStroke(window, 40));
    }
}

}  // namespace

}  // namespace resolution_cancel_test
