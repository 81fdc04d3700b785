// Edge analysis of the image through the command thread with the real
// engine: outlines appear; a cancelled analysis gives the applied options
// back and lets the panel apply again.
#include "DocumentFixture.h"

#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"

#include <QPointer>

namespace {

// A noisy image large enough that its analysis is still running when the
// test cancels it.
OvSourceImage* noisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width * 4; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = (x % 4 == 3) ? 255 : uchar(seed >> 24);
        }
    }
    return new OvSourceImage(image, QStringLiteral("noise"));
}

using DocumentAnalysisTest = DocumentFixture;

TEST_F(DocumentAnalysisTest, AnalysisOfTheImageProducesOutlines)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    SegmentationStuff* smeg = model_->imageSmeg();
    QSignalSpy begun(model_, &GmModel::imageAnalysisHasBegun);
    QSignalSpy changed(model_, &GmModel::smegChanged);
    QObject listener;
    QList<PatchPreviewWanted> dirty;
    QObject::connect(model_, &GmModel::rectDirty, &listener,
                     [&](const ImageRectF&, DirtyHint, PatchPreviewWanted p) { dirty.append(p); });
    smeg->analyse();
    EXPECT_EQ(begun.count(), 1);
    EXPECT_TRUE(smeg->isAnalysing());
    ASSERT_TRUE(waitIdle());

    EXPECT_FALSE(smeg->isAnalysing());
    EXPECT_TRUE(smeg->hasAnalysedSession());
    // One when submitted, one when the analysis finished.
    EXPECT_EQ(changed.count(), 2);
    ASSERT_FALSE(smeg->outlines().isEmpty());
    // The edge between the halves lies at x = 32.
    bool nearMiddle = false;
    for (const EdgePolyline& edge : smeg->outlines().edges())
        for (const QPointF& p : edge.line)
            nearMiddle = nearMiddle || std::abs(p.x() - 32) <= 1.0;
    EXPECT_TRUE(nearMiddle);
    // The last repaint asks the canvas to drop a patch preview.
    ASSERT_GE(dirty.count(), 1);
    EXPECT_EQ(dirty.last(), WithPatchPreview);
}

TEST_F(DocumentAnalysisTest, CancelledAnalysisRestoresTheAppliedOptionsAndApply)
{
    ASSERT_TRUE(open(noisyImage(400, 300)));
    SegmentationStuff* smeg = model_->imageSmeg();
    EDOs& options = smeg->options();
    const int appliedBefore = options.sensitivity.applied;
    // The panel's Apply: stash, then analyse with the new shown value.
    options.sensitivity.value = appliedBefore == 80 ? 81 : 80;
    options.stashApplied();
    smeg->analyse();
    EXPECT_TRUE(smeg->isAnalysing());
    EXPECT_FALSE(options.isChanged());
    EXPECT_EQ(options.sensitivity.applied, options.sensitivity.value);
    QPointer<ZeCmdAnalyseImage> command = smeg->runningAnalysis();
    ASSERT_FALSE(command.isNull());
    thread_->cancelCommandsSlot();
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(command.isNull());
    EXPECT_FALSE(smeg->hasAnalysedSession());
    EXPECT_TRUE(smeg->outlines().isEmpty());
    EXPECT_EQ(options.sensitivity.applied, appliedBefore);
    EXPECT_NE(options.sensitivity.value, appliedBefore);
    // What the panel's Apply follows: nothing runs, and the shown value
    // differs from the applied one again.
    EXPECT_FALSE(smeg->isAnalysing());
    EXPECT_TRUE(options.isChanged());
    // The engine survives a cancel: the next analysis completes.
    smeg->analyse();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(smeg->hasAnalysedSession());
    EXPECT_FALSE(thread_->isEngineDead());
}

TEST_F(DocumentAnalysisTest, AnalysingTwiceDropsTheFirstCommand)
{
    ASSERT_TRUE(open(noisyImage(300, 200)));
    SegmentationStuff* smeg = model_->imageSmeg();
    QSignalSpy finished(thread_.get(), &ZembraThread::commandFinished);
    QSignalSpy cancelling(thread_.get(), &ZembraThread::commandCancelling);
    smeg->analyse();
    QPointer<ZeCmdAnalyseImage> first = smeg->runningAnalysis();
    smeg->analyse();
    QPointer<ZeCmdAnalyseImage> second = smeg->runningAnalysis();
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(cancelling.count(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(smeg->hasAnalysedSession());
    EXPECT_FALSE(smeg->outlines().isEmpty());
}

}  // namespace

