// Targets without an engine: construction, saved maps, the model's lists and
// the active target; and the command thread's count of a command class.
#include "TestCommand.h"

#include "FakeZembra.h"

#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <memory>

namespace {

// Builds patches and forced edges on the shared model and checks their geometry, saved maps, order
// and activation; the fixture creates no command thread. Targets constructed directly list
// themselves with the model, which frees them in teardown before it is destroyed itself. Targets
// rebuilt from a map are not listed and belong to the caller. The last test stands outside the
// fixture and counts commands by class on a thread of its own.
class TargetsTest : public ::testing::Test {
protected:
    void SetUp() override { model_ = GmModel::instance(); }
    void TearDown() override
    {
        model_->deleteAllTargets();
        GmModel::destroyInstance();
    }

    RectRegion* rectPatch(double x, double y, double w, double h)
    {
        // The raw pointer is not a leak: the patch is in the model's list, and deleteAllTargets()
        // frees it.
        auto* patch = new RectRegion(model_, QPointF(x, y));
        patch->rectangle().dragCornerTo(QPointF(x + w, y + h));
        return patch;
    }

    GmModel* model_ = nullptr;
};

}  // namespace

TEST_F(TargetsTest, ARectanglePatchStartsOnTheWorkingGrid)
{
    struct Row {
        int factor;
        QPointF expected;
    };
    // The anchor goes to the nearest multiple of the factor, each axis by itself. With 4, 13.4 / 4
    // = 3.35 rounds to 3 and gives 12, while 6.6 / 4 = 1.65 rounds to 2 and gives 8. With 2, the
    // quotients 6.7 and 3.3 give 14 and 6.
    for (const Row& row : {Row{4, QPointF(12, 8)}, Row{1, QPointF(13, 7)}, Row{2, QPointF(14, 6)}}) {
        model_->setResolution(row.factor);
        auto* patch = new RectRegion(model_, QPointF(13.4, 6.6));
        EXPECT_EQ(patch->rectangle().anchor(), row.expected) << row.factor;
        EXPECT_TRUE(patch->rectangle().snaps());
        model_->deleteAllTargets();
    }
    model_->setResolution(1);
}

TEST_F(TargetsTest, SavedMapsRebuildEveryKind)
{
    RectRegion* rect = rectPatch(0, 0, 0, 0);
    rect->blending().options.blendRatio = 0.7f;
    auto* poly = new PolyRegion(model_, QPointF(1, 2));
    poly->polygon().addPoint(QPointF(9, 3));
    poly->polygon().addPoint(QPointF(4, 8));
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(3, 3), 7);
    edge->polyline().addPoint(QPointF(6, 9));
    for (ArrowTarget* target : model_->arrowTargets()) {
        const QVariant map = target->toVariant();
        // The rebuilt target is held in a unique_ptr because the model does not list it and so
        // would not free it. Comparing its map with the first one covers every saved value at
        // once.
        std::unique_ptr<ArrowTarget> back(createArrowTarget(GmModel::instance(), map));
        ASSERT_TRUE(back) << map.toMap()["type"].toInt();
        EXPECT_EQ(back->toVariant(), map) << map.toMap()["type"].toInt();
        EXPECT_FALSE(model_->hasTarget(back.get()));
    }
    // These numbers tell the kinds apart in saved maps, so changing one would make existing maps
    // build another kind or none. A number without a kind, such as 7 below, yields null.
    EXPECT_EQ(rect->toVariant().toMap()["type"].toInt(), 0);
    EXPECT_EQ(poly->toVariant().toMap()["type"].toInt(), 1);
    EXPECT_EQ(edge->toVariant().toMap()["type"].toInt(), 3);
    EXPECT_EQ(edge->toVariant().toMap()["width_"].toInt(), 7);

    QVariantMap unknown = rect->toVariant().toMap();
    unknown["type"] = 7;
    EXPECT_EQ(createArrowTarget(GmModel::instance(), unknown), nullptr);
}

TEST_F(TargetsTest, ARestoredPatchWithoutAFlagIsUnprotectedAndUnedited)
{
    QVariantMap map = rectPatch(2, 2, 5, 5)->toVariant().toMap();
    QVariantMap part = map["GmRegion"].toMap();
    // A map that lacks the flag must still load, with protection off, rather than be refused.
    part.remove("isProtected_");
    map["GmRegion"] = part;
    std::unique_ptr<ArrowTarget> restored(createArrowTarget(GmModel::instance(), map));
    ASSERT_TRUE(restored && restored->asRegion());
    EXPECT_FALSE(restored->asRegion()->isProtected());
    EXPECT_EQ(restored->asRegion()->editCount(), 0);
}

TEST_F(TargetsTest, TheModelKeepsPatchesThenForcedEdgesAndOneActiveTarget)
{
    RectRegion* a = rectPatch(0, 0, 4, 4);
    RectRegion* b = rectPatch(5, 5, 4, 4);
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(1, 1), 3);
    b->activate();
    // Patch b was already the last patch, so activating it changes nothing in the order.
    EXPECT_EQ(model_->arrowTargets(), (QList<ArrowTarget*>{a, b, edge}));

    edge->activate();
    EXPECT_EQ(model_->activeForcedEdge(), edge);
    EXPECT_EQ(model_->activeRegion(), nullptr);
    EXPECT_TRUE(model_->patchAction(GmModel::DeleteForcedEdgeAction)->isEnabled());
    // Taken from the active edge and later compared with the active patch: both kinds share one
    // colour for the active target.
    const QColor active = edge->outlineColour();

    a->activate();
    EXPECT_EQ(model_->activeForcedEdge(), nullptr);
    EXPECT_NE(edge->outlineColour(), active);
    // Activating a moves it behind b but not past the edge, as patches stay ahead of forced edges
    // in the list.
    EXPECT_EQ(a->outlineColour(), active);
    // The active patch is drawn last.
    EXPECT_EQ(model_->arrowTargets(), (QList<ArrowTarget*>{b, a, edge}));

    model_->removeForcedEdge(edge);
    EXPECT_EQ(model_->forcedEdges().size(), 0);
}

TEST_F(TargetsTest, EditingCountsAndForcedEdgesWaitForReapplying)
{
    RectRegion* patch = rectPatch(0, 0, 6, 6);
    EXPECT_EQ(patch->editCount(), 0);
    patch->edited();
    patch->edited();
    EXPECT_EQ(patch->editCount(), 2);

    GmModel* model = GmModel::instance();
    // Cleared first, so that the true value below stems from the edge made and edited here.
    model->setForcedEdgesChanged(false);
    auto* edge = new ForcedEdge(model, QPointF(0, 0), 2);
    edge->edited();
    EXPECT_TRUE(model->forcedEdgesChanged());
    model->setForcedEdgesChanged(false);
}

TEST(ZembraThreadCount, CountsTheRunningCommandAndTheQueuedOnes)
{
    fakezembra::reset();
    auto thread = std::make_unique<ZembraThread>();
    QStringList journal;
    fakezembra::setBlocking(true);
    thread->submit(new TestCommand(TestCommandSetup(), &journal));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakezembra::isBlocked(); }, 5000));
    // The first command is held inside the engine call, so it counts as running although it has
    // left the queue. The second one waits behind it and brings the count to 2.
    EXPECT_EQ(thread->countQueued<TestCommand>(), 1);
    thread->submit(new TestCommand(TestCommandSetup(), &journal));
    EXPECT_EQ(thread->countQueued<TestCommand>(), 2);
    EXPECT_EQ(thread->countQueued<ForcedEdge>(), 0);
    // Blocking is turned off before the release, so the second command does not stop in the engine
    // in its turn.
    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !thread->isBusy() && thread->isQueueEmpty(); }, 5000));
    EXPECT_EQ(thread->countQueued<TestCommand>(), 0);
    // The journal was declared after the thread and would be destroyed before it, so the thread is
    // ended explicitly while the journal still exists.
    thread.reset();
    fakezembra::reset();
}
