// Creating the cut-out through the command thread with the real engine.
#include "PaintedDocumentFixture.h"

#include "model/Brushing.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "workspace/BrushingTool.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZeCmdSelect.h"
#include "values/BlendingStuff.h"
#include "WarningCapture.h"

#include <QSemaphore>

#include <atomic>

#include <memory>

namespace {

// Adds vertical strokes, alpha lookup and a submit-and-wait step to the painted document fixture.
// Coordinates passed to these helpers are pixels of the full image, whatever the working factor
// is.
class GenerateMaskTest : public PaintedDocumentFixture {
protected:
    // Draws a straight vertical line at x, from 2 pixels below the top to 2 above the bottom. This
    // overload hides the base class's stroke, so the call inside has to be qualified to reach the
    // one taking a point list.
    void stroke(int status, double x, int height, double size = 12)
    {
        PaintedDocumentFixture::stroke(status, {QPointF(x, 2), QPointF(x, height - 2)}, size);
    }

    // Keep on the left edge, drop on the right edge.
    void paintHalves(int width, int height)
    {
        // For a width of 64 the lines run at x = 6 and x = 58, which leaves the middle unpainted
        // for the engine to decide.
        stroke(ZE_KEEP, 6, height);
        stroke(ZE_DROP, width - 6, height);
    }

    // Reads the full-size result rather than the working copy, so the same coordinates hold at
    // factor 1 and at factor 4.
    int alphaAt(int x, int y) const { return model_->blendImage()->fullImage().pixelColor(x, y).alpha(); }

    // Hands the command to the command thread and waits until that is idle, so results can be read
    // on the next line. A failed ASSERT here leaves only this helper; the calling test still runs
    // on.
    void generate(ZembraCommand* command)
    {
        thread_->submit(command);
        ASSERT_TRUE(waitIdle());
    }
};

}  // namespace

TEST_F(GenerateMaskTest, KeepAndDropHalvesGiveOpaqueAndClearPixels)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    QSignalSpy cutout(model_, &GmModel::cutoutChanged);
    // A deep copy: QImage shares its pixels implicitly, and the check at the end needs the state
    // from before the cut-out.
    const QImage workingBefore = model_->blendImage()->workspaceImage().copy();
    generate(ZeCmdGenerateMask::wholeImage(model_));
    EXPECT_EQ(cutout.count(), 1);
    for (int y : {4, 24, 43}) {
        EXPECT_EQ(alphaAt(3, y), 255) << y;
        EXPECT_EQ(alphaAt(60, y), 0) << y;
    }
    // A whole-image run stamps the cut-out with the thread's current change counter, which ties it
    // to the edits it was made from.
    EXPECT_EQ(model_->cutoutGeneration(), thread_->changeCounter());
    // The working copy shown at factor 1 follows the new pixels, not the old.
    EXPECT_EQ(model_->blendImage()->workspaceImage().pixelColor(60, 24).alpha(), 0);
    EXPECT_EQ(workingBefore.pixelColor(60, 24).alpha(), 255);
}

TEST_F(GenerateMaskTest, AtFactorFourTheSourceWorkingImageIsUntouched)
{
    // Answers yes to the question the resolution change asks, so the hook has to be in place
    // before setResolution.
    DocumentHooks::setResolutionQuestionHook([] { return true; });
    ASSERT_TRUE(openAnalysed(twoColourImage(128, 96)));
    model_->setResolution(4);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(model_->resolution(), 4);
    // The analysis is run again at the new factor before anything is painted, and has to finish
    // before the reference copy is taken.
    model_->imageSmeg()->analyse();
    ASSERT_TRUE(waitIdle());
    const QImage source = model_->sourceImage()->workspaceImage().copy();
    // Strokes are given in full-image pixels even at factor 4: the working image is only 128 / 4 =
    // 32 wide, so x = 118 would lie outside it.
    stroke(ZE_KEEP, 10, 96, 4);
    stroke(ZE_DROP, 118, 96, 4);
    generate(ZeCmdGenerateMask::wholeImage(model_));
    EXPECT_EQ(alphaAt(4, 48), 255);
    EXPECT_EQ(alphaAt(124, 48), 0);
    EXPECT_EQ(model_->sourceImage()->workspaceImage(), source);
}

TEST_F(GenerateMaskTest, WithoutKeepOrDropNothingRuns)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    // An arbitrary marker: if the refused command wrote the generation at all, 77 would be gone.
    model_->setCutoutGeneration(77);
    WarningCapture log;
    generate(ZeCmdGenerateMask::wholeImage(model_));
    // With nothing painted, prepare() fails. That is only logged; the user sees a warning only
    // when the engine itself refuses.
    EXPECT_TRUE(log.lines().contains("Creating Cut-out... - prepare failed"));
    EXPECT_EQ(model_->cutoutGeneration(), 77);
    EXPECT_TRUE(warnings_.isEmpty()) << "a command that never reached the engine was not refused";
}

// A preview rectangle wholly outside the image is refused by the engine:
// the user is told which operation failed, and the cut-out stays as it was.
TEST_F(GenerateMaskTest, ARefusedCutoutIsToldAndChangesNothing)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    generate(ZeCmdGenerateMask::wholeImage(model_));
    // Makes sure the first run raised no warning, so the single one counted below belongs to the
    // refused rectangle.
    ASSERT_TRUE(warnings_.isEmpty());
    const QImage cutout = model_->blendImage()->fullImage().copy();
    const ImageRectF away(QRectF(500, 500, 20, 20));
    WarningCapture log;
    generate(ZeCmdGenerateMask::rectangle(model_, away));
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_.front().contains(QStringLiteral("Creating Cut-out"))) << warnings_.front().toStdString();
    EXPECT_TRUE(log.lines().contains("Creating Cut-out... - refused by the engine (status 1)"));
    EXPECT_EQ(model_->blendImage()->fullImage(), cutout);
    EXPECT_FALSE(thread_->isEngineDead());
}

TEST_F(GenerateMaskTest, APreviewLeavesTheGenerationAtOne)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    generate(ZeCmdGenerateMask::wholeImage(model_));
    // Establishes that the stamp is the change counter first, so the 1 below must come from the
    // preview.
    ASSERT_EQ(model_->cutoutGeneration(), thread_->changeCounter());
    const ImageRectF rect(QRectF(0, 0, 32, 48));
    generate(ZeCmdGenerateMask::rectangle(model_, rect));
    // A preview covers only part of the image, so it doesn't leave the stamp of a complete cut-out
    // behind.
    EXPECT_EQ(model_->cutoutGeneration(), 1);
}

TEST_F(GenerateMaskTest, PreviewRectangleIsHandedOverInWorkingPixels)
{
    DocumentHooks::setResolutionQuestionHook([] { return true; });
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    model_->setResolution(4);
    ASSERT_TRUE(waitIdle());
    const ImageRectF rect(QRectF(8, 12, 22, 18));
    // The command is never submitted, so the test owns it and can read its area directly.
    const std::unique_ptr<ZeCmdGenerateMask> made(ZeCmdGenerateMask::rectangle(model_, rect));
    ZeCmdGenerateMask& command = *made;
    ASSERT_TRUE(command.hasArea());
    // The origin is divided by the factor: 8 / 4 = 2 and 12 / 4 = 3.
    EXPECT_EQ(command.area().x, 2);
    EXPECT_EQ(command.area().y, 3);
    EXPECT_EQ(command.area().width, 6);  // 5.5 rounds up
    EXPECT_EQ(command.area().height, 5);  // 4.5 rounds up
}

TEST_F(GenerateMaskTest, PatchRecordsFollowTheBlendingKinds)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    // Creates an 8 x 16 patch with its top left corner at (x, 4). The three calls use x = 2, 20
    // and 40, so the patches don't overlap and their records can be told apart.
    auto patch = [&](double x) {
        auto* p = new RectRegion(model_, QPointF(x, 4));
        p->rectangle().dragCornerTo(QPointF(x + 8, 20));
        return p;
    };
    RectRegion* edge = patch(2);
    // Both kinds are switched on to show which wins: membrane gives kind 3 with membrane1 as its
    // first value, and the choices are ignored.
    edge->blending().options.isMembrane = true;
    edge->blending().options.isChoices = true;
    edge->blending().options.membrane1 = 0.25f;
    RectRegion* hair = patch(20);
    hair->blending().options.isChoices = true;
    hair->blending().options.choices1 = 0.3f;
    hair->blending().options.choices2 = 0.7f;
    RectRegion* plain = patch(40);
    plain->blending().options.blendRatio = 0.6f;
    plain->blending().options.fgChecked = true;
    plain->blending().options.fgOverride.setCurrent(QColor(10, 20, 30));
    plain->blending().options.bgChecked = true;
    plain->blending().options.bgOverride.setCurrent(QColor(40, 50, 60));
    ASSERT_TRUE(waitIdle());

    const std::unique_ptr<ZeCmdGenerateMask> made(ZeCmdGenerateMask::wholeImage(model_));
    ZeCmdGenerateMask& command = *made;
    // prepare() is called by hand on the test's thread, so the records can be inspected without
    // the engine running.
    ASSERT_TRUE(command.prepare());
    const std::vector<ZeMaskRegion>& r = command.patchRecords();
    ASSERT_EQ(r.size(), 3u);
    // The records come in the order the patches were created. Kind 3 is membrane, 1 is choices
    // alone, and 0 is neither, where the blend ratio and the override colours count.
    EXPECT_EQ(r[0].blendKind, 3);
    EXPECT_FLOAT_EQ(r[0].value1, 0.25f);
    EXPECT_FLOAT_EQ(r[0].value2, 0.0f);
    EXPECT_FLOAT_EQ(r[0].blendRatio, 0.0f);
    EXPECT_EQ(r[1].blendKind, 1);
    EXPECT_FLOAT_EQ(r[1].value1, 0.3f);
    EXPECT_FLOAT_EQ(r[1].value2, 0.7f);
    EXPECT_EQ(r[2].blendKind, 0);
    EXPECT_FLOAT_EQ(r[2].blendRatio, 0.6f);
    EXPECT_EQ(r[2].keepColourSet, 1);
    EXPECT_EQ(r[2].dropColourSet, 1);
    // Colours are stored blue, green, red: QColor(10, 20, 30) becomes the bytes 30, 20, 10, or 1e
    // 14 0a.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r[2].keepColour), 3), QByteArray("\x1e\x14\x0a", 3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r[2].dropColour), 3), QByteArray("\x3c\x32\x28", 3));
    // The masks are the command's own copies.
    EXPECT_NE(r[0].selection.mask, edge->shape()->pixelState()->mask()->constBits());
    // Closes the prepare() above, as the command thread is not there to do it.
    command.hasFinished();
}

TEST_F(GenerateMaskTest, ACurrentPreviewIsMarkedDuringTheCallOnly)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    auto* patch = new RectRegion(model_, QPointF(24, 8));
    patch->rectangle().dragCornerTo(QPointF(40, 40));
    patch->startSubSession(nullptr);
    ASSERT_TRUE(waitIdle());
    // The preview has to run first: it leaves the patch's pixel state saved, which the next
    // prepare() relies on to mark the patch as done.
    generate(ZeCmdGenerateMask::patchPreview(model_, patch));
    ASSERT_TRUE(patch->shape()->pixelState()->isSaved());

    // Unchanged since its preview: bit 64 on its pixels while prepared...
    auto* command = ZeCmdGenerateMask::wholeImage(model_);
    ASSERT_TRUE(command->prepare());
    // (30, 20) lies inside the patch, which spans x 24 to 40 and y 8 to 40; (10, 20) lies outside
    // it.
    EXPECT_TRUE(statusAt(30, 20) & ZE_MASK_DONE);
    EXPECT_FALSE(statusAt(10, 20) & ZE_MASK_DONE);
    // Must come before the delete and before the next command is submitted, so that the marks set
    // by prepare() are not carried into that run.
    command->hasFinished();
    delete command;
    // ...and never after a whole generation.
    generate(ZeCmdGenerateMask::wholeImage(model_));
    const QImage& statuses = model_->statusArray()->statusImage();
    for (int y = 0; y < statuses.height(); ++y)
        for (int x = 0; x < statuses.width(); ++x)
            ASSERT_FALSE(statuses.constScanLine(y)[x] & ZE_MASK_DONE) << x << "," << y;
}

// The matting takes its samples from the Keep and Drop under the patch; a
// patch over Unassigned pixels only is left to the plain blending.
TEST_F(GenerateMaskTest, ComplexHairPatchMatsABand)
{
    // A soft ramp instead of two flat colours, so there are in-between pixels to give partial
    // alpha.
    ASSERT_TRUE(openAnalysed(new OvSourceImage(softEdgeImage(), "ramp")));
    stroke(ZE_KEEP, 6, 64);
    stroke(ZE_DROP, 90, 64);
    // Keep and Drop under the patch too: the matting's samples.
    stroke(ZE_KEEP, 26, 64);
    // x = 26 and x = 70 both fall within the patch's span of 20 to 76.
    stroke(ZE_DROP, 70, 64);
    auto* hair = new RectRegion(model_, QPointF(20, 0));
    hair->rectangle().dragCornerTo(QPointF(76, 64));
    hair->startSubSession(nullptr);
    ASSERT_TRUE(waitIdle());
    // The first run has the choices switched off and serves as the baseline. Only that option
    // changes before the second run, so differing pixels come from it.
    generate(ZeCmdGenerateMask::wholeImage(model_));
    const QImage plain = model_->blendImage()->fullImage().copy();
    hair->blending().options.isChoices = true;
    generate(ZeCmdGenerateMask::wholeImage(model_));
    int partial = 0, matted = 0;
    for (int x = 20; x < 76; ++x) {
        const int a = alphaAt(x, 32);
        if (a > 0 && a < 255)
            ++partial;
        // Adds 1 for each pixel of row 32 whose alpha differs from the baseline. Partial alpha
        // alone would prove little, as plain blending can give it too.
        matted += a != plain.pixelColor(x, 32).alpha();
    }
    EXPECT_GT(partial, 4);
    EXPECT_GT(matted, 4) << "the band is the matting's, not the plain blending's";
    EXPECT_EQ(alphaAt(2, 32), 255);
    EXPECT_EQ(alphaAt(93, 32), 0);
}

// The engine reports progress while it generates; a test slot on the command
// thread holds it there while the main thread deletes the forced edge.
TEST_F(GenerateMaskTest, DeletingAForcedEdgeWhileTheEngineRunsIsHarmless)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(32, 2), 4);
    edge->polyline().addPoint(QPointF(33, 24));
    edge->polyline().addPoint(QPointF(32, 46));
    ASSERT_TRUE(waitIdle());

    // The edge is removed in the middle of the engine's call, after the command was prepared with
    // it. The run must still finish and give the kept side full alpha.
    ASSERT_TRUE(holdEngineWhile(ZeCmdGenerateMask::wholeImage(model_),
                                [&] { model_->removeForcedEdge(edge); }));
    EXPECT_FALSE(thread_->isEngineDead());
    EXPECT_EQ(alphaAt(3, 24), 255);
}

TEST_F(GenerateMaskTest, ForcedEdgeWidthIsInImagePixelsAtEveryFactor)
{
    DocumentHooks::setResolutionQuestionHook([] { return true; });
    ASSERT_TRUE(openAnalysed(twoColourImage(128, 96)));
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(64, 0), 8);
    edge->polyline().addPoint(QPointF(64, 96));
    EXPECT_FLOAT_EQ(edge->engineRecord().width, 8.0f);
    model_->setResolution(4);
    ASSERT_TRUE(waitIdle());
    // The record is worked out for the current factor: width 8 / 4 = 2, and the first point's x of
    // 64 / 4 = 16. The edge itself keeps its image-pixel values.
    EXPECT_FLOAT_EQ(edge->engineRecord().width, 2.0f);
    EXPECT_FLOAT_EQ(edge->engineRecord().points[0], 16.0f);
}

TEST_F(GenerateMaskTest, ClosingTheImageWhileTheEngineRunsIsHarmless)
{
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    paintHalves(64, 48);
    // A forced edge and a patch are both present, so the close takes away each kind of object
    // while the engine is still working.
    auto* edge = new ForcedEdge(GmModel::instance(), QPointF(32, 2), 4);
    edge->polyline().addPoint(QPointF(32, 46));
    auto* patch = new RectRegion(model_, QPointF(20, 10));
    patch->rectangle().dragCornerTo(QPointF(44, 30));
    patch->startSubSession(nullptr);
    ASSERT_TRUE(waitIdle());

    ASSERT_TRUE(holdEngineWhile(ZeCmdGenerateMask::wholeImage(model_),
                                [&] { model_->closeImage(); }));
    EXPECT_FALSE(thread_->isEngineDead());
    // The close takes full effect although a command was running: no source image and no targets
    // are left once the engine is done.
    EXPECT_EQ(model_->sourceImage(), nullptr);
    EXPECT_TRUE(model_->arrowTargets().isEmpty());
}
