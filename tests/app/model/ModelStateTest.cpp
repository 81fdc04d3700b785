// The model's bookkeeping around a session: which options a new session
// shows, the undo counts and whether closing would lose anything.
#include "BlockingCommand.h"
#include "DocumentFixture.h"
#include "TestRegion.h"

#include "model/SegmentationStuff.h"
#include "model/ZeCmdInit.h"
#include "values/AppPreferences.h"

#include <QPointer>

#include "ZeEngine.h"

namespace {

using DocumentStateTest = DocumentFixture;

TEST_F(DocumentStateTest, NewSessionOptionsFollowPreservationAndPersistOptions)
{
    const struct {
        GmSession::SettingsPreservation preservation;
        bool persist;
        bool shownReset;
    } rows[] = {{GmSession::ResetSettings, false, true},
                {GmSession::ResetSettings, true, false},
                {GmSession::PreserveSettings, false, false}};
    AnalysisOptions defaults{0.2f, 5, 2, 0};
    for (const auto& row : rows) {
        AppPreferences prefs;
        prefs.setPersistOptions(row.persist);
        EDOs& options = model_->imageSmeg()->options();
        options.sensitivity.value = 90;
        options.width.value = 9;
        QSignalSpy begun(model_, &GmModel::sessionHasBegun);
        model_->sessionBegun(&defaults, row.preservation);
        EXPECT_EQ(begun.count(), 1);
        // 0.2 * 99 + 1 = 20.8 rounds to 21.
        EXPECT_EQ(options.sensitivity.defaultValue, 21);
        EXPECT_EQ(options.width.defaultValue, 5);
        EXPECT_EQ(options.sensitivity.value, row.shownReset ? 21 : 90);
        EXPECT_EQ(options.width.value, row.shownReset ? 5 : 9);
        // Committed and stashed either way.
        EXPECT_EQ(options.sensitivity.applied, options.sensitivity.value);
        EXPECT_EQ(options.sensitivity.previous, options.sensitivity.value);
        prefs.setPersistOptions(false);
    }
}

TEST_F(DocumentStateTest, UndoCountsKeepWhatIsMarkedUnchanged)
{
    QSignalSpy changed(model_, &GmModel::zeUndoStackChanged);
    model_->setUndoRedoCounts(3, 1);
    model_->setUndoRedoCounts(GmModel::UnchangedCount, 0);
    EXPECT_EQ(model_->undoCount(), 3u);
    EXPECT_EQ(model_->redoCount(), 0u);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toUInt(), GmModel::UnchangedCount);
}

// A project's statuses are no undo step: one step after opening it is an edit.
TEST_F(DocumentStateTest, IsUnchangedByOrigin)
{
    const struct {
        int origin;
        uint32_t undo, redo;
        bool target;
        bool unchanged;
    } rows[] = {{0, 5, 5, false, true},  {0, 0, 0, true, false}, {1, 0, 0, false, true}, {1, 1, 0, false, false},
                {1, 0, 1, false, false}, {1, 0, 0, true, false}, {2, 0, 0, false, true}, {2, 1, 0, false, false},
                {2, 2, 0, false, false}, {2, 1, 1, false, false}, {3, 0, 0, false, false}};
    for (const auto& row : rows) {
        std::unique_ptr<OvSourceImage> image(twoColourImage(8, 8));
        // setImages stores the origin first, even when it fails.
        model_->setImages(GmSession::PreserveSettings, row.origin, nullptr, nullptr);
        model_->setUndoRedoCounts(row.undo, row.redo);
        if (row.target)
            new TestRegion(model_, QRectF(0, 0, 2, 2));
        EXPECT_EQ(model_->isUnchanged(), row.unchanged) << row.origin << " " << row.undo << " " << row.redo;
        model_->deleteAllTargets();
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(DocumentStateTest, DestroyingTheModelFreesWhatItOwns)
{
    ASSERT_TRUE(open(twoColourImage(32, 32)));
    QPointer<OvSourceImage> source = model_->sourceImage();
    QPointer<SegmentationStuff> smeg = model_->imageSmeg();
    QPointer<TestRegion> patch = new TestRegion(model_, QRectF(0, 0, 8, 8));
    // The engine is finished first, as the application does at exit.
    model_->closeImage();
    ASSERT_TRUE(waitIdle());
    model_->setSourceImage(twoColourImage(8, 8));
    source = model_->sourceImage();
    patch = new TestRegion(model_, QRectF(0, 0, 4, 4));
    GmModel::destroyInstance();
    EXPECT_TRUE(source.isNull());
    EXPECT_TRUE(smeg.isNull());
    EXPECT_TRUE(patch.isNull());
    EXPECT_FALSE(GmModel::exists());
    model_ = GmModel::instance();
}

// The window (and its command thread) can go while the engine starts: the
// engine then never reaches the model, and nothing else could finish it.
TEST_F(DocumentStateTest, AnEngineStartedAsItsThreadGoesIsFinished)
{
    const std::size_t before = zembra::liveEngineCount();
    ASSERT_TRUE(thread_->submit(new ZeCmdInit(model_)));
    // The engine has started; its hand-over waits for the event loop.
    thread_->wait();
    EXPECT_EQ(zembra::liveEngineCount(), before + 1);
    thread_.reset();
    EXPECT_EQ(zembra::liveEngineCount(), before);
    EXPECT_EQ(model_->engine(), nullptr);
    thread_.reset(new ZembraThread);
}

// The end of the last document's engine comes after the next image's start
// was queued: that image still waits for its engine, and a close before the
// engine comes must end it. The end cleared the wait, the close then queued
// no end, and the next image's engine took the place of the unended one.
TEST_F(DocumentStateTest, AnImageClosedBeforeItsEngineCameEndsThatEngine)
{
    const std::size_t before = zembra::liveEngineCount();
    ASSERT_TRUE(open(twoColourImage(32, 32)));
    ASSERT_NE(model_->engine(), nullptr);
    CommandGate gate;
    model_->closeImage();
    ASSERT_TRUE(thread_->submit(new BlockingCommand(&gate, QStringLiteral("Brushing..."))));
    ASSERT_TRUE(model_->setImages(GmSession::ResetSettings, GmModel::OpenedImage, twoColourImage(16, 16), nullptr));
    // The first engine has ended; the next one's start waits behind the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model_->engine() == nullptr; }, 10000));
    model_->closeImage();
    gate.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->engine(), nullptr);
    EXPECT_EQ(zembra::liveEngineCount(), before);
}

}  // namespace
