// The patch properties panel over the real engine: it follows the active
// patch, analyses a patch on its own, protects it, and previews a Complex
// Hair patch whose matted band lands in the blend image; screenshots of the
// blending panels are checked pixel by pixel.
#include "Screenshots.h"
#include "SettingsSandbox.h"
#include "PaintedDocumentFixture.h"

#include "model/GmRegion.h"
#include "model/RectRegion.h"
#include "model/ZeCmdAnalyseImage.h"
#include "values/BlendingStuff.h"
#include "options/CommonBlendOptsWidget.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageBlendingWindow.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionBlendOptsWidget.h"
#include "options/RegionalProperties.h"
#include "workspace/TestRenderTool.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

class PatchPropertiesTest : public PaintedDocumentFixture {
protected:
    void SetUp() override
    {
        PaintedDocumentFixture::SetUp();
        // An empty hook stands in for the warning box, so a warning cannot stop the test to wait
        // for an answer.
        RegionBlendOptsWidget::setWarningHook([](QMessageBox&) {});
    }
    void TearDown() override
    {
        // The hook is static, so it has to be removed here or it would stay in force for later
        // tests.
        RegionBlendOptsWidget::setWarningHook(nullptr);
        PaintedDocumentFixture::TearDown();
    }

    GmRegion* addPatch(const QRectF& r)
    {
        // Built the way a user draws it: the patch starts at one corner and is dragged to the
        // opposite one. Only then is its session started, so that it works on the final rectangle.
        auto* patch = new RectRegion(model_, r.topLeft());
        patch->rectangle().dragCornerTo(r.bottomRight());
        patch->startSubSession(nullptr);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and is allowed
        // only in functions returning void.
        EXPECT_TRUE(waitIdle());
        return patch;
    }

    // Pixels of the two grabs that differ inside the rectangle.
    static int differing(const QImage& a, const QImage& b, const QRect& r)
    {
        // right() and bottom() of a QRect are inclusive, hence the <= in the loops. The rectangle
        // must lie within both images, since pixel() has no valid answer outside; callers compare
        // the sizes and clip the rectangle first.
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    }

    SettingsSandbox sandbox_;
};

TEST_F(PatchPropertiesTest, FollowsTheActivePatchAnalysesItAloneAndProtectsIt)
{
    QWidget main;
    main.resize(800, 600);
    // A child widget counts as visible only if its parents are shown, so the main widget must be
    // up for the isVisible() checks below.
    main.show();
    ImageEdgeFinder finder(GmModel::instance(), &main, &main, QStringLiteral("F7"));
    RegionalProperties properties(GmModel::instance(), &main, &main, QStringLiteral("F9"));
    EXPECT_EQ(properties.objectName(), QStringLiteral("DockWidget: Patch Properties"));
    EXPECT_EQ(properties.windowTitle(), QStringLiteral("Patch Properties"));
    EXPECT_TRUE(properties.isPatchPanel());
    EXPECT_EQ(properties.viewTabs(), int(ImageView::Workspace));
    EXPECT_FALSE(properties.restoresVisible());
    EXPECT_FALSE(properties.isResizable());
    EXPECT_EQ(properties.pages()->currentIndex(), 0) << "No Active Patch";

    int analyses = 0;
    QObject scope;  // the counting ends with the count
    QObject::connect(thread_.get(), &ZembraThread::commandStarted, &scope, [&analyses](ZembraCommand* command) {
        analyses += dynamic_cast<ZeCmdAnalyseImage*>(command) != nullptr;
    });
    ASSERT_TRUE(openAnalysed(twoColourImage(64, 48)));
    // Covers x from 8 to 38 of the 64 pixel wide image, which leaves room for the second patch,
    // added later from x = 40 to 60.
    GmRegion* patch = addPatch(QRectF(8, 8, 30, 30));
    ASSERT_EQ(model_->activeRegion(), patch);
    EXPECT_EQ(properties.pages()->currentIndex(), 1);
    emit model_->activeRegionReady(patch);  // as the canvas announces it
    EXPECT_TRUE(properties.isVisible()) << "shown for the active patch";

    // A new patch: analysed with the image's options, its own panel off.
    EXPECT_FALSE(properties.separateBox()->isChecked());
    EXPECT_FALSE(properties.edgePanel()->isEnabled());
    EXPECT_EQ(properties.edgePanel()->boundHolder(), patch->smeg());
    // The patch takes over what the image was last analysed with, not a value that is merely set
    // on the image's slider.
    EXPECT_EQ(patch->smeg()->options().sensitivity.value, model_->imageSmeg()->options().sensitivity.applied);
    EXPECT_TRUE(finder.panel()->isEnabled());

    // On: the patch is analysed at once with its own options and the image's
    // panel steps aside; off: nothing is analysed and the image's panel returns.
    const int before = analyses;
    // The key press goes through the check box's own event handling, so the panel reacts as it
    // does to a user, which setting the state from code need not show.
    QTest::keyClick(properties.separateBox(), Qt::Key_Space);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(patch->smeg()->isChecked());
    EXPECT_TRUE(properties.edgePanel()->isEnabled());
    EXPECT_EQ(analyses, before + 1);
    EXPECT_TRUE(patch->smeg()->hasAnalysedSession());
    EXPECT_FALSE(finder.panel()->isEnabled());
    // The same limit as in the image's panel: at 100 there are no edges to show.
    properties.edgePanel()->sensitivitySlider()->setValue(100);
    EXPECT_FALSE(properties.canShowEdges());
    properties.edgePanel()->sensitivitySlider()->setValue(60);
    EXPECT_TRUE(properties.canShowEdges());
    QTest::keyClick(properties.separateBox(), Qt::Key_Space);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(patch->smeg()->isChecked());
    // Still one analysis more than before: neither the two slider moves nor turning the box off
    // has started another.
    EXPECT_EQ(analyses, before + 1);
    EXPECT_TRUE(finder.panel()->isEnabled());

    // Protection both ways: the box, and the model's own action.
    QTest::keyClick(properties.protectBox(), Qt::Key_Space);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(patch->isProtected());
    // The box has just protected the patch, so triggering the model's action takes the protection
    // off again, and the box has to follow a change it did not make.
    model_->patchAction(GmModel::ProtectAction)->trigger();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(patch->isProtected());
    EXPECT_FALSE(properties.protectBox()->isChecked());
    GmRegion* other = addPatch(QRectF(40, 8, 20, 30));
    // The first patch is made active again before the other is protected, so that the change comes
    // from a patch the panel is not showing.
    model_->setActiveRegion(patch, 1);
    other->setProtected(true);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(properties.protectBox()->isChecked()) << "another patch's protection";

    // No patch: the page turns and the panel hides; closed by the user, it
    // stays closed when a patch becomes active again.
    model_->setActiveRegion(nullptr, 1);
    // The panel hides itself here, which does not count as the user closing it: it comes back as
    // soon as a patch is active and announced.
    EXPECT_EQ(properties.pages()->currentIndex(), 0);
    EXPECT_FALSE(properties.isVisible());
    model_->setActiveRegion(patch, 1);
    emit model_->activeRegionReady(patch);
    EXPECT_TRUE(properties.isVisible());
    // close() stands for the user's own wish, and unlike the hiding above it must survive the next
    // change of patch.
    properties.close();
    model_->setActiveRegion(nullptr, 1);
    model_->setActiveRegion(other, 1);
    emit model_->activeRegionReady(other);
    EXPECT_FALSE(properties.isVisible());
    // The hidden panel still follows the model: it has turned to the patch page and shows the
    // protection of `other`, set while the first patch was active.
    EXPECT_EQ(properties.pages()->currentIndex(), 1);
    EXPECT_TRUE(properties.protectBox()->isChecked());
}

TEST_F(PatchPropertiesTest, ComplexHairPreviewMatsABandAndThePanelsDrawIt)
{
    QWidget main;
    main.resize(900, 700);
    main.show();
    TestRenderTool previewTool(GmModel::instance(), nullptr, nullptr, nullptr);
    ImageBlendingWindow blending(GmModel::instance(), &main, &main, QStringLiteral("F8"));
    RegionalProperties properties(GmModel::instance(), &main, &main, QStringLiteral("F9"));
    ASSERT_TRUE(openAnalysed(new OvSourceImage(softEdgeImage(), QStringLiteral("ramp"))));
    // The keep stroke runs down x = 22 and the delete stroke down x = 74. Both lie inside the
    // patch, which spans x from 16 to 80, so the soft edge between them is left for the matting to
    // decide.
    stroke(ZE_KEEP, {QPointF(22, 2), QPointF(22, 62)}, 8);
    stroke(ZE_DROP, {QPointF(74, 2), QPointF(74, 62)}, 8);
    GmRegion* hair = addPatch(QRectF(16, 0, 64, 64));
    ASSERT_EQ(model_->activeRegion(), hair);
    // The second page holds the blending controls; it must be in front for the grabs to show them.
    properties.tabs()->setCurrentIndex(1);
    // The wish to be visible is only recorded here; updateVisibility() then acts on it.
    properties.setWantedVisible(true);
    properties.updateVisibility();
    blending.setWantedVisible(true);
    blending.updateVisibility();
    RegionBlendOptsWidget* methods = properties.regionBlending();
    // Taken before Complex Hair is turned on, as the picture that the later grab is compared with.
    const QImage standard = properties.grab().toImage();

    QTest::keyClick(methods->choicesBox(), Qt::Key_Space);
    ASSERT_TRUE(hair->blending().options.isChoices);
    ASSERT_TRUE(methods->previewButton()->isEnabled());
    QTest::mouseClick(methods->previewButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());

    int partial = 0;
    const QImage cutout = model_->blendImage()->fullImage();
    // Walks row 32 between the two strokes, 48 pixels in all, and counts those neither fully clear
    // nor fully opaque. A hard cut would give none, so more than 4 shows a real transition.
    for (int x = 24; x < 72; ++x) {
        const int a = cutout.pixelColor(x, 32).alpha();
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(partial, 4) << "a matted band between Keep and Delete";
    EXPECT_EQ(cutout.pixelColor(22, 32).alpha(), 255);
    EXPECT_EQ(cutout.pixelColor(74, 32).alpha(), 0);
    // The patch ends at x = 80, so column 90 lies beyond it and has to stay opaque although the
    // delete stroke is nearer than the keep stroke.
    EXPECT_EQ(cutout.pixelColor(90, 32).alpha(), 255) << "outside the patch the preview leaves the image alone";

    // The screenshots: each panel paints its window background, and turning
    // Complex Hair on redraws its box checked and greys the Feather/Smart box.
    const QImage hairOn = properties.grab().toImage();
    // Fatal on purpose: differing() reads the same coordinates from both images and needs them to
    // be of one size.
    ASSERT_EQ(hairOn.size(), standard.size());
    hairOn.save(screenshotPath(QStringLiteral("patch_properties_blending.png")));
    const QImage imagePanel = blending.grab().toImage();
    imagePanel.save(screenshotPath(QStringLiteral("edge_blending_panel.png")));
    const QRgb window = properties.palette().color(QPalette::Window).rgb();
    // Two pixels in from the bottom right corner lies in the margin, where no control draws and
    // the plain background must show.
    EXPECT_EQ(hairOn.pixel(hairOn.width() - 2, hairOn.height() - 2), window);
    EXPECT_EQ(imagePanel.pixel(imagePanel.width() - 2, imagePanel.height() - 2),
              blending.palette().color(QPalette::Window).rgb());
    // Translates a widget's rectangle into the panel's coordinates and clips it to the panel, so
    // that no pixel outside the grab is read.
    const auto rectIn = [&properties](QWidget* w) {
        return QRect(w->mapTo(&properties, QPoint(0, 0)), w->size()) & QRect(QPoint(0, 0), properties.size());
    };
    EXPECT_GT(differing(standard, hairOn, rectIn(methods->choicesBox())), 0);
    // Greying a whole group changes many pixels, so more than 20 are asked for, where the check
    // mark above needs just one.
    EXPECT_GT(differing(standard, hairOn, rectIn(properties.commonBlending()->ratioBox())), 20);
    // The counter-check: a box that has nothing to do with the switch must look the same in both
    // grabs, so the differences above are not mere drawing noise.
    EXPECT_EQ(differing(standard, hairOn, rectIn(properties.protectBox())), 0);
}

}  // namespace
