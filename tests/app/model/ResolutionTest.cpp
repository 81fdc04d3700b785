// The working resolution: the factor an image opens at, changing it with
// and without statuses worth asking about, and the brush size that follows.
#include "DocumentFixture.h"

#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "values/AppPreferences.h"
#include "workspace/BrushingTool.h"
#include "workspace/CleanTool.h"

#include <QWidget>

namespace {

using DocumentResolutionTest = DocumentFixture;

// The upper limits are inclusive: 4,000,000 pixels still open at 1 and 8,000,000 at 2, while one
// step above each doubles the factor. It stops at 8 however large the image is.
TEST_F(DocumentResolutionTest, ChooseResolutionByPixelCount)
{
    const struct {
        unsigned pixels;
        int factor;
    } rows[] = {{4000000u, 1}, {4000001u, 2}, {8000000u, 2}, {8000002u, 4}, {16000004u, 8}, {100000000u, 8}};
    for (const auto& row : rows) {
        // Moves to another factor first, so that each row is a real change: the first row starts
        // from 8, the others from 1.
        model_->chooseResolution(row.pixels == 4000000u ? 100000000u : 4000000u);
        const int before = model_->resolution();
        QSignalSpy changed(model_, &GmModel::resolutionChanged);
        model_->chooseResolution(row.pixels);
        EXPECT_EQ(model_->resolution(), row.factor) << row.pixels;
        ASSERT_EQ(changed.count(), 1) << row.pixels;
        EXPECT_EQ(changed.at(0).at(0).toInt(), before);
        EXPECT_EQ(changed.at(0).at(1).toInt(), row.factor);
    }
    // Announced also when the factor stays.
    QSignalSpy again(model_, &GmModel::resolutionChanged);
    model_->chooseResolution(100000000u);
    ASSERT_EQ(again.count(), 1);
    // The last row left the factor at 8, so the old value reported here is 8 too.
    EXPECT_EQ(again.at(0).at(0).toInt(), 8);
}

// 4000 x 3000 is 12,000,000 pixels, between the limits for 2 and 8, so the factor is 4 and both
// the working image and the status image measure 1000 x 750. Opening also sets the brush size and
// the cleaning strength, which are shared by the class and read without a tool object.
TEST_F(DocumentResolutionTest, LargeImageOpensAtFactorFourWithSizedTools)
{
    ASSERT_TRUE(open(twoColourImage(4000, 3000)));
    EXPECT_EQ(model_->resolution(), 4);
    EXPECT_EQ(model_->sourceImage()->workspaceImage().size(), QSize(1000, 750));
    EXPECT_EQ(model_->statusArray()->statusImage().size(), QSize(1000, 750));
    EXPECT_EQ(BrushingTool::brushSize(), 75);
    EXPECT_EQ(CleanTool::strength(), 15);
}

TEST_F(DocumentResolutionTest, AWorkspaceImageFollowsTheDocumentItsImageBelongsTo)
{
    ASSERT_TRUE(open(twoColourImage(4000, 3000)));
    ASSERT_EQ(model_->resolution(), 4);
    // A copy in no document is worked on at full size, and at the
    // document's factor once the document takes it.
    auto* copy = new OvSourceImage(*model_->sourceImage());
    EXPECT_EQ(copy->workspaceImage().size(), QSize(4000, 3000));
    model_->setBlendImage(copy);
    // The same object already delivered its full-size version above, so the working image has to
    // be made anew once the document's factor applies; a stale one would not fit the other images.
    EXPECT_EQ(copy->workspaceImage().size(), QSize(1000, 750));
}

// With the preference on, opening does not choose a factor from the pixel count and the 1 set
// beforehand survives.
TEST_F(DocumentResolutionTest, PersistOptionsKeepsTheFactorOfTheLastImage)
{
    AppPreferences prefs;
    prefs.setPersistOptions(true);
    model_->setResolution(1);
    ASSERT_TRUE(open(twoColourImage(2100, 2000)));  // 4,200,000 pixels would give 2
    EXPECT_EQ(model_->resolution(), 1);
    // The model saw the setting without being given this object, so it is shared and must be
    // switched off for the tests that follow.
    prefs.setPersistOptions(false);
}

// With nothing open there is no session to restart, so 4 is taken over without a signal. 3 is not
// an accepted factor and leaves the stored 4 alone.
TEST_F(DocumentResolutionTest, WithoutAnImageTheFactorIsOnlyStored)
{
    QSignalSpy changed(model_, &GmModel::resolutionChanged);
    model_->setResolution(4);
    EXPECT_EQ(model_->resolution(), 4);
    EXPECT_EQ(changed.count(), 0);
    model_->setResolution(3);
    EXPECT_EQ(model_->resolution(), 4);
}

// The brush keeps its size relative to the image by scaling with old factor / new factor: from 1
// to 2, 25 becomes 12 (12.5 cut down), and from 2 to 1 it becomes 50. The last row sets the factor
// already in use, which changes nothing but is still announced.
TEST_F(DocumentResolutionTest, ChangingTheFactorReopensTheSessionAndScalesTheBrush)
{
    int questions = 0;
    DocumentHooks::setResolutionQuestionHook([&questions] {
        ++questions;
        return true;
    });
    ASSERT_TRUE(open(twoColourImage(96, 64)));
    ASSERT_EQ(model_->resolution(), 1);
    const struct {
        int factor;
        int brushBefore;
        int brushAfter;
    } rows[] = {{2, 25, 12}, {1, 25, 50}, {1, 25, 25}};
    for (const auto& row : rows) {
        BrushingTool::setBrushSize(row.brushBefore);
        const int old = model_->resolution();
        QSignalSpy changed(model_, &GmModel::resolutionChanged);
        QSignalSpy begun(model_, &GmModel::sessionHasBegun);
        model_->setResolution(row.factor);
        EXPECT_EQ(BrushingTool::brushSize(), row.brushAfter) << row.factor;
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), old);
        EXPECT_EQ(changed.at(0).at(1).toInt(), row.factor);
        // An unchanged factor begins no new session, so waiting for the signal would only time
        // out.
        if (old != row.factor) {
            ASSERT_TRUE(begun.wait(20000));
        }
        ASSERT_TRUE(waitIdle());
        // The working width rounds up, so a partly filled last block keeps its column.
        EXPECT_EQ(model_->statusArray()->statusImage().width(), (96 + row.factor - 1) / row.factor);
    }
    // Only unassigned statuses: nothing to lose, nothing asked.
    EXPECT_EQ(questions, 0);
    EXPECT_NE(model_->imageSmeg()->session(), nullptr);
}

TEST_F(DocumentResolutionTest, DecliningTheQuestionKeepsFactorAndSession)
{
    int questions = 0;
    DocumentHooks::setResolutionQuestionHook([&questions] {
        ++questions;
        return false;
    });
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    // A keep pixel: a change would lose it, so the user is asked.
    model_->statusArray()->engineStatusImage()->pixels[0] = ZE_KEEP;
    // The pixel was written straight into the engine's buffer, past the model, which has to look
    // at the statuses again before it can know there is something to lose.
    model_->refreshStatusDisplay();
    ZeSession* session = model_->imageSmeg()->session();
    QSignalSpy changed(model_, &GmModel::resolutionChanged);
    model_->setResolution(2);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(model_->resolution(), 1);
    // A refused change is announced too, with 1 as both old and new factor.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 1);
    // The same pointer shows that the session was never ended, and the open queue that the refusal
    // came before any of the closing steps.
    EXPECT_EQ(model_->imageSmeg()->session(), session);
    EXPECT_TRUE(thread_->isOpen());
}

}  // namespace
