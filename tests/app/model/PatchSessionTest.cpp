// Patches in the engine: their editing sub-session, their own analysis
// sub-session, and their deletion, also while the command queue is closed.
#include "DocumentFixture.h"
#include "TestRegion.h"
#include "WarningCapture.h"

#include <QAction>
#include <QPointer>

namespace {

// Matches by prefix, so text that follows the given start in a log line does not matter, and a
// line adds at most one.
int countLines(const QStringList& lines, const QString& start)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(start) ? 1 : 0;
    return n;
}

using DocumentPatchTest = DocumentFixture;

// A patch holds two engine sub-sessions with different lifetimes. resetForSession() makes the
// editing one, which differs from the image's session, and leaves analysisSession() null; the
// first analyse() makes the other.
TEST_F(DocumentPatchTest, PatchAnalysedSeparatelyGetsItsOwnSubSessionOnce)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    auto* patch = new TestRegion(model_, QRectF(16, 8, 32, 32));
    patch->resetForSession();
    ASSERT_TRUE(waitIdle());
    SegmentationStuff* smeg = patch->smeg();
    ASSERT_NE(smeg->session(), nullptr);
    EXPECT_NE(smeg->session(), model_->imageSmeg()->session());
    EXPECT_EQ(smeg->analysisSession(), nullptr);

    // Capturing starts once the editing sub-session exists, so the counts below cover only what
    // the two analyse() calls log.
    WarningCapture log;
    QSignalSpy imageAnalysis(model_, &GmModel::imageAnalysisHasBegun);
    smeg->analyse();
    ASSERT_TRUE(waitIdle());
    ZeSession* analysed = smeg->analysisSession();
    ASSERT_NE(analysed, nullptr);
    EXPECT_NE(analysed, smeg->session());
    EXPECT_TRUE(smeg->hasAnalysedSession());
    EXPECT_FALSE(smeg->outlines().isEmpty());
    EXPECT_EQ(countLines(log.lines(), QStringLiteral("ZeBeginSubSession (for analysis) finished")), 1);
    EXPECT_EQ(countLines(log.lines(), QStringLiteral("Finding Edges in Patch... - prepare")), 1);
    // Analysing a patch must not be announced as an analysis of the whole image.
    EXPECT_EQ(imageAnalysis.count(), 0);

    // A second analysis reuses the sub-session: the pointer stays the same, and the count over
    // both calls is still 1.
    smeg->analyse();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(smeg->analysisSession(), analysed);
    EXPECT_EQ(countLines(log.lines(), QStringLiteral("ZeBeginSubSession (for analysis) finished")), 1);
}

// Sensitivity 77 is committed and then edited to 12 without a commit. The patch gets 77 as value
// and as applied, so it copies what the image was analysed with, not the pending edit.
TEST_F(DocumentPatchTest, PatchStartsFromTheImagesAppliedOptions)
{
    EDOs& image = model_->imageSmeg()->options();
    image.sensitivity.value = 77;
    image.commit();
    image.sensitivity.value = 12;
    QPointer<TestRegion> patch = new TestRegion(model_, QRectF(0, 0, 4, 4));
    EXPECT_EQ(patch->smeg()->options().sensitivity.value, 77);
    EXPECT_EQ(patch->smeg()->options().sensitivity.applied, 77);
    model_->deleteAllTargets();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(patch.isNull());
}

// The rectangle starts at (200, 200) and the image is 64 x 48, so there is no selection to begin a
// sub-session on. The command gives up in its prepare step; the patch stays a target of the model,
// without a session.
TEST_F(DocumentPatchTest, PatchWithoutMaskChangesNothing)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    auto* patch = new TestRegion(model_, QRectF(200, 200, 10, 10));  // outside the image
    WarningCapture log;
    patch->resetForSession();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(countLines(log.lines(), QStringLiteral("ZeCmdBeginSubSession::prepare: No ZeSelection!")), 1);
    EXPECT_TRUE(model_->hasTarget(patch));
    EXPECT_EQ(patch->smeg()->session(), nullptr);
}

// Deletion has two stages: the model drops the patch from its targets and as active region at
// once, but the object lives until the queued command that ends its sub-session has run.
TEST_F(DocumentPatchTest, DeletedPatchGoesAfterItsSubSessionEnded)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    QPointer<TestRegion> patch = new TestRegion(model_, QRectF(16, 8, 32, 32));
    patch->resetForSession();
    ASSERT_TRUE(waitIdle());
    model_->setActiveRegion(patch, 1);
    EXPECT_TRUE(model_->patchAction(GmModel::DeletePatchAction)->isEnabled());
    model_->deleteActiveRegionSlot();
    EXPECT_FALSE(model_->hasTarget(patch));
    EXPECT_EQ(model_->activeRegion(), nullptr);
    EXPECT_FALSE(patch.isNull());  // the end-session command owns it now
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(patch.isNull());
}

TEST_F(DocumentPatchTest, PatchRemovedWhileTheQueueIsClosedIsFreedWhenItReopens)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    QPointer<TestRegion> patch = new TestRegion(model_, QRectF(16, 8, 32, 32));
    patch->resetForSession();
    ASSERT_TRUE(waitIdle());
    QSignalSpy begun(model_, &GmModel::sessionHasBegun);
    // A new factor ends the session and waits, with the queue closed, for
    // the commands that end it.
    model_->setResolution(2);
    // Without a closed queue the deletion below would take the ordinary route of the previous
    // test.
    ASSERT_FALSE(thread_->isOpen());
    model_->deleteRegion(patch);
    EXPECT_FALSE(model_->hasTarget(patch));
    EXPECT_FALSE(patch.isNull());
    // The spy was set up before the factor changed, so the new session's signal cannot be missed.
    // By the time it arrives the patch must be gone.
    ASSERT_TRUE(begun.wait(20000));
    EXPECT_TRUE(patch.isNull());
    EXPECT_TRUE(thread_->isOpen());
}

TEST_F(DocumentPatchTest, ActivatingMovesThePatchOnTop)
{
    auto* a = new TestRegion(model_, QRectF(0, 0, 4, 4));
    auto* b = new TestRegion(model_, QRectF(4, 0, 4, 4));
    auto* c = new TestRegion(model_, QRectF(8, 0, 4, 4));
    QSignalSpy changed(model_, &GmModel::activeRegionChanged);
    model_->setActiveRegion(a, 1);
    // The active patch goes last in the list. The whole order counts: moving a to the end of the
    // creation order a, b, c would give b, c, a, not this list.
    EXPECT_EQ(model_->regions(), (QList<ArrowTarget*>{c, b, a}));
    // Activating it again only announces it again.
    model_->setActiveRegion(a, 1);
    EXPECT_EQ(model_->regions(), (QList<ArrowTarget*>{c, b, a}));
    EXPECT_EQ(changed.count(), 2);
    // With no region to activate, the second argument decides whether activeRegionReady is sent: 1
    // sends it, 0 leaves the count at 1.
    QSignalSpy ready(model_, &GmModel::activeRegionReady);
    model_->setActiveRegion(nullptr, 1);
    EXPECT_EQ(ready.count(), 1);
    model_->setActiveRegion(nullptr, 0);
    EXPECT_EQ(ready.count(), 1);
    model_->deleteAllTargets();
    EXPECT_TRUE(model_->arrowTargets().isEmpty());
}

}  // namespace
