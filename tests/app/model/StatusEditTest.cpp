// Status edits through the command thread with the real engine: strokes,
// undo and redo counts, fills, protection and forced edges.
#include "PaintedDocumentFixture.h"

#include "model/BrushSettings.h"
#include "model/Brushing.h"
#include "model/CommandTips.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "workspace/BrushingTool.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAutoFill.h"
#include "model/ZeCmdDespeckleSelection.h"
#include "model/ZeCmdRedo.h"
#include "model/ZeCmdSelect.h"
#include "model/ZeCmdUndo.h"

#include "ZeInProgress.h"

namespace {

// Edits the statuses of a small two-colour image and checks the outcome by reading single
// statuses, the set of statuses present, and the undo and redo counts. Each test opens and
// analyses a 64 x 48 image first, since the edits work on that document. Commands run on the
// command thread, so after submitting one a test waits for the thread to go idle before it reads
// anything back.
class StatusEditTest : public PaintedDocumentFixture {
protected:
    void expectCounts(unsigned undo, unsigned redo) const
    {
        EXPECT_EQ(model_->undoCount(), undo);
        EXPECT_EQ(model_->redoCount(), redo);
    }
};

}  // namespace

TEST_F(StatusEditTest, StrokeUndoAndRedoGiveTheCounts)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_KEEP, {{8, 4}, {8, 44}});
    // The mask keeps the low four bits, so a flag in a higher bit cannot upset the comparison. The
    // point (8, 24) lies halfway along the stroke.
    EXPECT_EQ(statusAt(8, 24) & 15, ZE_KEEP);
    expectCounts(1, 0);

    thread_->submit(new ZeCmdUndo(model_));
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(statusAt(8, 24) & 15, ZE_KEEP);
    expectCounts(0, 1);

    thread_->submit(new ZeCmdRedo(model_));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statusAt(8, 24) & 15, ZE_KEEP);
    expectCounts(1, 0);
}

TEST_F(StatusEditTest, KeepNextToDropGrowsABlendBand)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_DROP, {{40, 4}, {40, 44}});
    // Drop alone leaves no blend anywhere, so the blend found below must come from the Keep stroke
    // drawn 16 pixels to its left.
    EXPECT_FALSE(model_->statusArray()->statusesPresent() & ZE_BLEND);
    stroke(ZE_KEEP, {{24, 4}, {24, 44}});
    EXPECT_TRUE(model_->statusArray()->statusesPresent() & ZE_BLEND);
}

TEST_F(StatusEditTest, AutoFillWithKeepFillsWhatIsNotDropped)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_DROP, {{56, 4}, {56, 44}});
    // The Drop stroke already has its undo step. Counting from here shows that the fill adds
    // exactly one more, however many pixels it changes.
    const unsigned undoBefore = model_->undoCount();
    model_->autoFillImageWithKeepSlot();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(model_->statusArray()->statusesPresent() & ZE_UNASSIGNED);
    EXPECT_EQ(statusAt(10, 24) & 15, ZE_KEEP);
    EXPECT_EQ(statusAt(56, 24) & 15, ZE_DROP);
    EXPECT_EQ(model_->undoCount(), undoBefore + 1);
}

TEST_F(StatusEditTest, WholeImageEraseMakesEverythingUnassigned)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_KEEP, {{8, 4}, {8, 44}});
    // Keep, Drop and Blend all go back to unassigned. The erase is an edit of its own, so two undo
    // steps remain afterwards: the stroke and the erase.
    thread_->submit(ZeCmdSelect::wholeImage(model_, ZE_KEEP | ZE_DROP | ZE_BLEND, ZE_UNASSIGNED));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->statusArray()->statusesPresent() & 15, ZE_UNASSIGNED);
    expectCounts(2, 0);
}

TEST_F(StatusEditTest, DespeckleOfEveryKindRuns)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_KEEP, {{8, 4}, {8, 44}});
    thread_->submit(new ZeCmdDespeckleSelection(model_, 14, BrushSettings::cleanStrength()));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(thread_->isEngineDead());
    EXPECT_EQ(statusAt(8, 24) & 15, ZE_KEEP);
}

TEST_F(StatusEditTest, LocalBrushOnAnUnanalysedSeparatePatchShowsTheTip)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    QStringList tips;
    // The hook writes to a local list, so it has to be taken out again before the test ends.
    CommandTips::setTipHook([&](const QString& t) { tips.append(t); });
    auto* patch = new RectRegion(model_, QPointF(4, 4));
    patch->rectangle().dragCornerTo(QPointF(40, 40));
    // The patch gets its sub-session but no analysis, which is the state the tip is about. Both
    // points of the stroke below lie inside the patch, which spans (4, 4) to (40, 40).
    patch->startSubSession(nullptr);
    ASSERT_TRUE(waitIdle());
    patch->smeg()->setChecked(true);
    const unsigned undoBefore = model_->undoCount();
    stroke(ZE_KEEP, {{10, 10}, {20, 20}}, 6, ZE_SELECT_GROW);
    CommandTips::setTipHook(nullptr);
    EXPECT_EQ(tips, QStringList{"Use the <b>Apply</b> button to analyze the patch"});
    EXPECT_NE(statusAt(15, 15) & 15, ZE_KEEP);
    // A stroke that is turned away must not leave an undo step for an edit that never happened.
    EXPECT_EQ(model_->undoCount(), undoBefore);
}

TEST_F(StatusEditTest, ProtectionCoversOnlyProtectedPatches)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    auto* a = new RectRegion(model_, QPointF(2, 2));
    a->rectangle().dragCornerTo(QPointF(12, 12));
    auto* b = new RectRegion(model_, QPointF(40, 30));
    b->rectangle().dragCornerTo(QPointF(50, 40));
    a->setProtected(true);
    b->setProtected(true);
    ASSERT_TRUE(waitIdle());
    // The two patches do not overlap: (6, 6) lies in the first, (45, 35) in the second and (30,
    // 20) in neither.
    EXPECT_TRUE(statusAt(6, 6) & ZE_PROTECTED);
    EXPECT_TRUE(statusAt(45, 35) & ZE_PROTECTED);
    EXPECT_FALSE(statusAt(30, 20) & ZE_PROTECTED);
    // Lifting one patch's protection must clear its own area and leave the other patch's area
    // protected.
    a->setProtected(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(statusAt(6, 6) & ZE_PROTECTED);
    EXPECT_TRUE(statusAt(45, 35) & ZE_PROTECTED);
}

TEST_F(StatusEditTest, ForcedEdgeStampsItsLineAndItsRecordFollowsTheVertices)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(32, 2), 6);
    edge->polyline().addPoint(QPointF(32, 46));
    edge->applyToEngine();
    ASSERT_TRUE(waitIdle());
    // The edge runs down x = 32, so (32, 24) is on it, while (10, 24) is 22 pixels away and
    // outside its width of 6.
    EXPECT_TRUE(statusAt(32, 24) & ZE_FORCED_EDGE);
    EXPECT_FALSE(statusAt(10, 24) & ZE_FORCED_EDGE);
    // The stamp dropped the cached mask: the next one follows the factor.
    EXPECT_EQ(edge->polyline().pixelState()->mask(), nullptr);

    // The record's points lie flat as x, y pairs, so the second vertex is at indices 2 and 3.
    // Moving it rewrites those floats in place and the array address stays the same; code that
    // holds the record's pointer relies on that.
    const float* firstArray = edge->engineRecord().points;
    edge->polyline().moveLastPoint(QPointF(30, 40));
    const ZeForcedEdgeRecord& moved = edge->engineRecord();
    EXPECT_EQ(moved.count, 2u);
    EXPECT_EQ(moved.points, firstArray);
    EXPECT_FLOAT_EQ(moved.points[2], 30.0f);
    EXPECT_FLOAT_EQ(moved.points[3], 40.0f);
    edge->polyline().addPoint(QPointF(10, 40));
    EXPECT_EQ(edge->engineRecord().count, 3u);
}

// Cancelling a brush stroke, a forced edge or a protection edit while the
// engine works on it takes back that edit only: the stroke before it stays,
// with its undo, and so does the redo of the stroke undone before. A
// cancelled stroke leaves no empty undo step behind.
TEST_F(StatusEditTest, CancelledEditKeepsTheStrokesBefore)
{
    // Every engine report reaches the thread, so the cancel is seen.
    zembra::ZeInProgress::setThrottleInterval(0.0);
    // A failed ASSERT returns from the test at once, so a destructor puts the interval back
    // instead of a closing statement. Otherwise later tests would run with the zero interval.
    struct Restore {
        ~Restore() { zembra::ZeInProgress::setThrottleInterval(double(0.1f)); }
    } restore;
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    stroke(ZE_KEEP, {{8, 4}, {8, 44}});
    stroke(ZE_DROP, {{56, 4}, {56, 44}});
    // Undoing the Drop stroke leaves one step to undo and one to redo, so a cancelled edit that
    // wrongly cleared the redo side would show in the counts.
    thread_->submit(new ZeCmdUndo(model_));
    ASSERT_TRUE(waitIdle());
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(32, 2), 6);
    edge->polyline().addPoint(QPointF(32, 46));
    ASSERT_TRUE(waitIdle());
    expectCounts(1, 1);
    // A deep copy, so the snapshot cannot change along with the status buffer while the cases run.
    const QImage before = model_->statusArray()->statusImage().copy();

    // Each case is a function, so its command is built only when its turn comes, after the
    // previous case has been cancelled and checked.
    const struct {
        const char* what;
        std::function<ZembraCommand*()> make;
    } cases[] = {
        {"brush stroke",
         [&] {
             auto* brushing = new GmBrushing(model_, QColor(255, 255, 0));
             brushing->brushing().beginStroke(QPointF(24, 4));
             brushing->brushing().extendStroke(QPointF(24, 44));
             return new ZeCmdSelect(model_, brushing, 15, ZE_KEEP, ZE_SELECT_PAINT, 0.0f, 0);
         }},
        {"forced edge", [&] { return new ZeCmdSelect(model_, edge); }},
        {"clearing protection", [&] { return ZeCmdSelect::wholeImage(model_, ZE_PROTECTED, ZE_UNASSIGNED); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZembraCommand* command = c.make();
        // The cancel names this one command and is made from the callback handed to
        // holdEngineWhile, not after the command has completed.
        ASSERT_TRUE(holdEngineWhile(command, [&] { thread_->cancelCommand(command); }));
        EXPECT_EQ(model_->statusArray()->statusImage(), before);
        EXPECT_EQ(statusAt(8, 24) & 15, ZE_KEEP);
        expectCounts(1, 1);
    }
    // After three cancelled edits the redo must still work, taking the counts from 1 and 1 to 2
    // and 0.
    thread_->submit(new ZeCmdRedo(model_));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statusAt(56, 24) & 15, ZE_DROP) << "the undone Drop stroke can still be redone";
    expectCounts(2, 0);
}
