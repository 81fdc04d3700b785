// Cancelling a change of the Workspace Resolution while the engine finds
// the edges at the new factor: the document goes back to the factor, the
// analysis and the statuses it had, and the status bar says so.
#include "OutlinePixels.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/DocumentHooks.h"
#include "model/GmBrushing.h"
#include "model/GmStatusArray.h"
#include "model/ZeCmdSelect.h"
#include "model/SegmentationStuff.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageEdgeFinder.h"
#include "workspace/MaskBrushes.h"
#include "workspace/ViewOptions.h"

#include "ZeInProgress.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

namespace {

class ResolutionCancelTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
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

    int resolutionQuestions_ = 0;
};

// The photo analysed at 1:2 with a Keep stroke; then 1:1 is chosen, and as
// soon as the analysis at 1:1 reports progress the user either cancels, or
// changes an option and applies it (which replaces that analysis and must
// not count as a cancel).
TEST_F(ResolutionCancelTest, CancelWhileFindingEdgesGoesBackApplyDoesNot)
{
    OvMainWindow* window = makeWindow();
    window->resize(900, 600);
    window->show();
    ASSERT_TRUE(window->fileHandler()->loadImage(noisyPhoto(320, 240)));
    waitUntilIdle();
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
        QMetaObject::Connection onProgress = QObject::connect(
            window->zembraThread(), &ZembraThread::commandProgress, window,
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
                ASSERT_TRUE(messages.wait(20000)) << window->statusBar()->currentMessage().toStdString();
        }
        waitUntilIdle();
        QObject::disconnect(onProgress);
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

}  // namespace
