// Clean and auto-fill run several engine calls in one command; over the
// engine stand-in, a failure in a middle step must be what the command
// reports, and no later step may run.
#include "FakeZembra.h"

#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAutoFill.h"
#include "model/ZeCmdDespeckleSelection.h"
#include "model/ZembraThread.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zembra.h"

namespace {

// Runs real commands on a real ZembraThread and model, while the engine calls are answered and
// recorded by fakezembra.
class EditFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakezembra::reset();
        DocumentHooks::reset();
        thread_.reset(new ZembraThread);
        model_ = GmModel::instance();
        model_->imageSmeg()->setSession(&session_);
        model_->statusArray()->setStatusImage(&image_);
    }
    void TearDown() override
    {
        // The session and the image are members of this fixture, so the model must let go of them
        // before it is destroyed.
        model_->imageSmeg()->setSession(nullptr);
        model_->statusArray()->setStatusImage(nullptr);
        GmModel::destroyInstance();
        thread_.reset();
        fakezembra::reset();
        DocumentHooks::reset();
    }

    // Declared before image_, whose initializer takes the address of this buffer.
    std::vector<unsigned char> pixels_ = std::vector<unsigned char>(16 * 16, ZE_UNASSIGNED);
    ZeImage image_{16, 16, 16, ZE_FORMAT_MASK, pixels_.data()};
    ZeSession session_{0, 0, 16, 16, 0, 0, 0, 0, {0.5f, 2, 1, 1}, nullptr, 0, 1, nullptr, 0};
    // Starts at (2, 2) and is 8 x 8, matching the rectangle dragged from (2, 2) to (10, 10) in the
    // test.
    ZeSession patchSession_{2, 2, 8, 8, 0, 0, 0, 0, {0.5f, 2, 1, 1}, nullptr, 0, 1, nullptr, 0};
    std::unique_ptr<ZembraThread> thread_;
    GmModel* model_ = nullptr;
};

}  // namespace

TEST_F(EditFailureTest, AFailedMiddleStepIsReportedAndEndsTheCommand)
{
    using Calls = std::vector<std::string>;
    // The results are handed to the engine calls in order. Each row has as many results as
    // expected calls, and the last one fails, so any later step would show as an extra call.
    struct Row {
        const char* what;
        std::function<ZembraCommand*(GmModel*, GmRegion*)> command;
        std::vector<int> results;
        Calls calls;
    };
    // Returns a factory, so the command is created only when its row runs and the model and patch
    // exist.
    const auto clean = [](int kind) {
        return [kind](GmModel* model, GmRegion*) {
            return new ZeCmdDespeckleSelection(model, kind, BrushSettings::cleanStrength());
        };
    };
    const Row rows[] = {
        {"clean keep and drop, first despeckle out of memory", clean(ZE_KEEP | ZE_DROP), {0, 0, ZE_OUT_OF_MEMORY},
         {"ZeBeginUndoStep", "ZeSelect", "ZeDespeckleSelection"}},
        {"clean keep and drop, first select out of memory", clean(ZE_KEEP | ZE_DROP), {0, ZE_OUT_OF_MEMORY},
         {"ZeBeginUndoStep", "ZeSelect"}},
        {"clean the selection, undo step out of memory", clean(0), {ZE_OUT_OF_MEMORY}, {"ZeBeginUndoStep"}},
        {"auto-fill a patch, fill out of memory",
         [](GmModel* model, GmRegion* patch) { return new ZeCmdAutoFill(model, patch, ZE_DROP); },
         {0, 0, ZE_OUT_OF_MEMORY}, {"ZeBeginUndoStep", "ZeCopyStatusFromParent", "ZeAutoFill"}},
        {"auto-fill a patch, copy from the image out of memory",
         [](GmModel* model, GmRegion* patch) { return new ZeCmdAutoFill(model, patch, ZE_KEEP); },
         {0, ZE_OUT_OF_MEMORY}, {"ZeBeginUndoStep", "ZeCopyStatusFromParent"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts with a live engine thread and a fresh patch.
        model_->imageSmeg()->setSession(nullptr);
        model_->statusArray()->setStatusImage(nullptr);
        // Emptied first, because reset(new ZembraThread) alone would construct the new thread
        // while the old one still exists.
        thread_.reset();
        thread_.reset(new ZembraThread);
        model_->imageSmeg()->setSession(&session_);
        model_->statusArray()->setStatusImage(&image_);
        auto* patch = new RectRegion(model_, QPointF(2, 2));
        patch->rectangle().dragCornerTo(QPointF(10, 10));
        patch->smeg()->setSession(&patchSession_);
        // Comes after the patch is set up, so the recorded calls are the command's own, and before
        // the results are set, so that they are not wiped.
        fakezembra::reset();
        fakezembra::setEditResults(row.results);

        // Must exist before the command is submitted, or the signal could be emitted unseen.
        QSignalSpy dead(thread_.get(), &ZembraThread::deadLibrary);
        ASSERT_TRUE(thread_->submit(row.command(model_, patch)));
        // The command runs on the engine thread, so the test waits up to five seconds for the
        // report.
        ASSERT_TRUE(dead.wait(5000)) << "the failure was not reported";
        ASSERT_EQ(dead.size(), 1);
        EXPECT_EQ(dead.at(0).at(1).toString(), QStringLiteral("Out of memory"));
        EXPECT_EQ(fakezembra::editCalls(), row.calls);

        // patchSession_ belongs to the fixture and is used again by the next row, so the patch
        // gives it up before the targets are deleted.
        patch->smeg()->setSession(nullptr);
        model_->deleteAllTargets();
    }
}
