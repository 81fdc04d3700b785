// The edge blending controls: records shown in the controls and normalised,
// the controls writing the current record, the patch lock that follows the
// image's ratio, the two complex methods that exclude each other, the speed
// warning, and the settings kept with "Restore from Last Session".
#include "SettingsSandbox.h"
#include "DocumentFixture.h"
#include "Screenshots.h"

#include "model/GmRegion.h"
#include "model/RectRegion.h"
#include "values/AppPreferences.h"
#include "values/BlendingStuff.h"
#include "options/CommonBlendOptsWidget.h"
#include "options/ImageBlendingWindow.h"
#include "options/RegionBlendOptsWidget.h"
#include "options/RegionalProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Fixture for tests that drive the real blending widgets with keys and slider moves, then compare
// the controls with the records kept in the model. Each test builds its own windows, while the
// model comes from the base fixture. The warning hook and the two members it uses let a click that
// would raise a message box run without a user.
class BlendingPanelsTest : public DocumentFixture {
protected:
    // The base fixture is set up first; the hook comes after it and captures this, so it must not
    // outlive the fixture object.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        RegionBlendOptsWidget::setWarningHook([this](QMessageBox& box) {
            warnings_.append(box.windowTitle());
            QCheckBox* dontTell = box.findChild<QCheckBox*>();
            // A failed ASSERT inside the hook only leaves the lambda; the test body that made the
            // click goes on running.
            ASSERT_NE(dontTell, nullptr);
            EXPECT_EQ(dontTell->text(), QStringLiteral("Don't tell me again."));
            EXPECT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.standardButton(box.buttons().first()), QMessageBox::Ok);
            // Read when the warning appears, not when the hook is installed, so a test sets
            // declineWarnings_ just before the click it is meant for.
            dontTell->setChecked(declineWarnings_);
        });
    }
    // The hook is removed before the base is torn down, because it holds a pointer to this fixture
    // and is set through a static function that later tests share.
    void TearDown() override
    {
        RegionBlendOptsWidget::setWarningHook(nullptr);
        DocumentFixture::TearDown();
    }

    // Returns a reference into the model, so a write here changes the image's own record and a
    // later read sees what a panel stored there.
    BlendingOptions& imageRecord() { return model_->imageBlendage()->options; }

    // A rectangle patch, active once its sub-session has begun.
    GmRegion* addPatch(const QRectF& r)
    {
        auto* patch = new RectRegion(model_, r.topLeft());
        patch->rectangle().dragCornerTo(r.bottomRight());
        patch->startSubSession(nullptr);
        // The model must be idle before the active region is compared. The checks are EXPECT
        // because ASSERT needs a function returning void, and this one returns the patch.
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(model_->activeRegion(), patch);
        return patch;
    }

    SettingsSandbox sandbox_;
    // Titles of the warnings shown so far in this test, in order; their number tells whether a
    // click raised another one.
    QStringList warnings_;
    bool declineWarnings_ = false;
};

// Builds the full group box title around a ratio label; the four spaces after the colon are part
// of the compared text.
QString ratioTitle(const QString& label)
{
    return QStringLiteral("Intelligent Blending:    ") + label;
}

TEST_F(BlendingPanelsTest, ImageRecordsShowInTheControlsAndAreNormalised)
{
    QWidget main;
    ImageBlendingWindow window(GmModel::instance(), &main, &main, QStringLiteral("F8"));
    EXPECT_EQ(window.objectName(), QStringLiteral("DockWidget: Edge Blending"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Edge Blending"));
    EXPECT_FALSE(window.isPatchPanel());
    EXPECT_EQ(window.viewTabs(), 63);
    EXPECT_TRUE(window.restoresVisible());
    CommonBlendOptsWidget* panel = window.panel();
    EXPECT_FALSE(panel->isEnabled()) << "disabled until an image arrives";
    // Only a patch can follow the image's ratio, so the image's own panel has no lock box.
    EXPECT_EQ(panel->lockBox(), nullptr);

    // The default record, read at construction.
    EXPECT_EQ(panel->widthBox()->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(panel->ratioSlider()->value(), 6);
    EXPECT_EQ(panel->ratioBox()->title(), ratioTitle("1:3"));
    EXPECT_EQ(imageRecord().autoBlueWidth, 0.75f);
    EXPECT_EQ(imageRecord().blendRatio, 0.25f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row gives the raw record, the controls expected and the record afterwards. The width
    // snaps to the nearest of 0, 0.15, 0.75 and 1.5: 1.2 is 0.3 from Thick and 0.45 from Medium,
    // so it becomes 1.5. The ratio becomes a slider step, (1 - ratio) * 8 rounded, and is stored
    // as 1 - step / 8: 0.44 gives 4.48, step 4, and 0.5 is stored. A NaN ratio ends at step 0.
    const struct {
        float width, ratio;
        const char* label;
        int step;
        const char* ratioLabel;
        float widthAfter, ratioAfter;
    } rows[] = {
        {0.75f, 0.2f, "Medium", 6, "1:3", 0.75f, 0.25f},
        {0.5f, 0.2f, "Medium", 6, "1:3", 0.75f, 0.25f},  // 0.75 is nearer than 0.15
        {0.1f, 1.0f, "Thin", 0, "5:0", 0.15f, 1.0f},
        {0.0f, 0.0f, "None", 8, "0:5", 0.0f, 0.0f},
        {9.0f, 0.44f, "Thick", 4, "1:1", 1.5f, 0.5f},
        {-1.0f, 1.7f, "None", 0, "5:0", 0.0f, 1.0f},  // steps outside 0..8 are clamped
        {1.2f, -0.4f, "Thick", 8, "0:5", 1.5f, 0.0f},
        {0.75f, nan, "Medium", 0, "5:0", 0.75f, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // A new spy for each row, so the last signal belongs to this call. The second row leaves
        // the slider at step 6, where the first put it, and must still announce its ratio.
        QSignalSpy announced(model_, &GmModel::imageBlendRatioChanged);
        imageRecord().autoBlueWidth = row.width;
        imageRecord().blendRatio = row.ratio;
        panel->readOptions(&imageRecord());
        EXPECT_EQ(panel->widthBox()->currentText(), QLatin1String(row.label));
        EXPECT_EQ(panel->ratioSlider()->value(), row.step);
        EXPECT_EQ(panel->ratioBox()->title(), ratioTitle(row.ratioLabel));
        // Exact float comparison works for the ratios because they are multiples of one eighth,
        // which binary floats hold without rounding.
        EXPECT_EQ(imageRecord().autoBlueWidth, row.widthAfter);
        EXPECT_EQ(imageRecord().blendRatio, row.ratioAfter);
        ASSERT_FALSE(announced.isEmpty());
        EXPECT_EQ(announced.last().at(0).toFloat(), row.ratioAfter);
    }

    // The user's choices go straight into the image record.
    // The last row left Medium and step 0.
    panel->setEnabled(true);
    // Key presses reach only enabled widgets, and no image has been opened in this test, which is
    // why the panel was enabled by hand. Down moves one entry on, from Medium to Thick.
    QTest::keyClick(panel->widthBox(), Qt::Key_Down);
    EXPECT_EQ(panel->widthBox()->currentText(), QStringLiteral("Thick"));
    EXPECT_EQ(imageRecord().autoBlueWidth, 1.5f);
    QSignalSpy announced(model_, &GmModel::imageBlendRatioChanged);
    // One step right of 0 is 1 - 1/8 = 0.875, and a single key press must announce the new ratio
    // exactly once.
    QTest::keyClick(panel->ratioSlider(), Qt::Key_Right);
    EXPECT_EQ(panel->ratioSlider()->value(), 1);
    EXPECT_EQ(imageRecord().blendRatio, 0.875f);
    EXPECT_EQ(panel->ratioBox()->title(), ratioTitle("4:1"));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().at(0).toFloat(), 0.875f);

    // writeOptions copies the controls into any record.
    BlendingOptions other;
    panel->writeOptions(&other);
    EXPECT_EQ(other.autoBlueWidth, 1.5f);
    EXPECT_EQ(other.blendRatio, 0.875f);
    EXPECT_FALSE(other.isPatchBlendRatioTrackingImage);
}

TEST_F(BlendingPanelsTest, ALockedPatchFollowsTheImageRatio)
{
    QWidget main;
    ImageBlendingWindow window(GmModel::instance(), &main, &main, QStringLiteral("F8"));
    RegionalProperties properties(GmModel::instance(), &main, &main, QStringLiteral("F9"));
    CommonBlendOptsWidget* image = window.panel();
    CommonBlendOptsWidget* patchPanel = properties.commonBlending();
    // Both panels exist before the image is opened, so the next check shows that opening it is
    // what enables the image's controls.
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    EXPECT_TRUE(image->isEnabled());

    GmRegion* locked = addPatch(QRectF(4, 4, 20, 20));
    // A reference to this patch's own record, so its ratio can be checked later even while the
    // patch panel shows another patch.
    BlendingOptions& lockedRecord = locked->blending().options;
    EXPECT_EQ(patchPanel->ratioSlider()->value(), 6);
    EXPECT_EQ(lockedRecord.blendRatio, 0.25f);
    // Step 2 stands for 1 - 2/8 = 0.75, the value the patch takes over once it is locked.
    image->ratioSlider()->setValue(2);
    EXPECT_EQ(lockedRecord.blendRatio, 0.25f) << "not locked yet";

    // Locking copies the image's ratio and moves the patch's slider.
    QTest::keyClick(patchPanel->lockBox(), Qt::Key_Space);
    EXPECT_TRUE(lockedRecord.isPatchBlendRatioTrackingImage);
    EXPECT_EQ(lockedRecord.blendRatio, 0.75f);
    EXPECT_EQ(patchPanel->ratioSlider()->value(), 2);

    // A second patch keeps its own ratio while the image's moves.
    GmRegion* own = addPatch(QRectF(34, 4, 20, 20));
    // The image's move to 0.5 must reach the locked patch's record although that patch is not the
    // active one and its controls are not on show.
    image->ratioSlider()->setValue(4);
    EXPECT_EQ(own->blending().options.blendRatio, 0.25f);
    EXPECT_EQ(lockedRecord.blendRatio, 0.5f);
    EXPECT_EQ(patchPanel->ratioSlider()->value(), 6) << "shows the active, unlocked patch";

    // Activating the locked patch again loads its record into the panel: the stored 0.5 appears as
    // step 4, and the lock box is ticked.
    model_->setActiveRegion(locked, 1);
    EXPECT_TRUE(patchPanel->lockBox()->isChecked());
    EXPECT_EQ(patchPanel->ratioSlider()->value(), 4);
    image->ratioSlider()->setValue(3);
    EXPECT_EQ(lockedRecord.blendRatio, 0.625f);
    EXPECT_EQ(patchPanel->ratioSlider()->value(), 3);
    EXPECT_TRUE(patchPanel->lockBox()->isChecked()) << "the image's slider never unlocks a patch";

    // Moving the patch's own slider unlocks it, in the box and in the record,
    // so the image's next move leaves it alone.
    QTest::keyClick(patchPanel->ratioSlider(), Qt::Key_Right);
    EXPECT_FALSE(patchPanel->lockBox()->isChecked());
    EXPECT_FALSE(lockedRecord.isPatchBlendRatioTrackingImage);
    EXPECT_EQ(lockedRecord.blendRatio, 0.5f);
    // The image goes to step 0, ratio 1.0, while the unlocked patch stays at 0.5; locking it again
    // below then picks up the 1.0.
    image->ratioSlider()->setValue(0);
    EXPECT_EQ(lockedRecord.blendRatio, 0.5f);

    // Showing a locked patch after an unlocked one keeps both as they are.
    QTest::keyClick(patchPanel->lockBox(), Qt::Key_Space);
    EXPECT_EQ(lockedRecord.blendRatio, 1.0f);
    // Changing the active patch moves the slider from step 0 to step 6 and back. Those moves come
    // from loading a record and must not count as the user's, which would unlock the patch.
    model_->setActiveRegion(own, 1);
    EXPECT_FALSE(patchPanel->lockBox()->isChecked());
    model_->setActiveRegion(locked, 1);
    EXPECT_TRUE(patchPanel->lockBox()->isChecked());
    EXPECT_TRUE(lockedRecord.isPatchBlendRatioTrackingImage);
    EXPECT_FALSE(own->blending().options.isPatchBlendRatioTrackingImage);
}

TEST_F(BlendingPanelsTest, ComplexMethodsExcludeEachOtherAndWarnOnce)
{
    QWidget main;
    RegionalProperties properties(GmModel::instance(), &main, &main, QStringLiteral("F9"));
    RegionBlendOptsWidget* methods = properties.regionBlending();
    QGroupBox* ratioBox = properties.commonBlending()->ratioBox();
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    GmRegion* patch = addPatch(QRectF(4, 4, 40, 30));
    BlendingOptions& record = patch->blending().options;
    // The fallback is true, so a key that was never written means the warning is still wanted.
    EXPECT_EQ(QSettings().value(RegionBlendOptsWidget::speedWarningKey(), true).toBool(), true);
    EXPECT_EQ(RegionBlendOptsWidget::speedWarningKey(), QStringLiteral("BlendingOptions/Complex Hair BlendingSpeedWarning"));

    enum Box { Edge, Choices };
    // Rows run in order on one patch, each starting from the state the last one left. The second
    // turns Choices on, which turns Edge off and warns. The third turns it off without a warning.
    // The fourth warns again, since the first warning was not declined, and declines this time, so
    // the sixth turns Choices on with the count still at 2.
    const struct {
        Box click;
        bool decline;  // the answer to a warning shown by this click
        bool choices, edge;
        int warnings;
    } rows[] = {
        {Edge, false, false, true, 0},  {Choices, false, true, false, 1}, {Choices, false, false, false, 1},
        {Choices, true, true, false, 2},   {Edge, false, false, true, 2}, {Choices, false, true, false, 2},
        {Choices, false, false, false, 2},
    };
    int line = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(++line);
        declineWarnings_ = row.decline;
        QGroupBox* box = row.click == Edge ? methods->edgeBox() : methods->choicesBox();
        // Taken before the key press, because Space flips the box.
        const bool turningOn = !box->isChecked();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(record.isChoices, row.choices);
        EXPECT_EQ(record.isMembrane, row.edge);
        EXPECT_EQ(methods->choicesBox()->isChecked(), row.choices);
        EXPECT_EQ(methods->edgeBox()->isChecked(), row.edge);
        // The simple ratio is available only while both complex methods are off, though its box
        // belongs to the other widget of the properties window.
        EXPECT_EQ(ratioBox->isEnabled(), !row.choices && !row.edge);
        EXPECT_EQ(warnings_.size(), row.warnings);
        if (row.click == Edge) {
            EXPECT_EQ(record.fgChecked, turningOn) << "Complex Edge Blending sets both overrides";
            EXPECT_EQ(record.bgChecked, turningOn);
        }
    }
    EXPECT_EQ(warnings_.first(), QStringLiteral("Complex Hair Blending"));
    // Declining the warning in the fourth row is what stored false here.
    EXPECT_FALSE(QSettings().value(RegionBlendOptsWidget::speedWarningKey(), true).toBool());
}

// The warning's icon stands beside its text, and the check box sits under
// the text, whatever the length of the check box's label.
TEST_F(BlendingPanelsTest, SpeedWarningsIconStandsBesideItsText)
{
    QWidget main;
    RegionalProperties properties(GmModel::instance(), &main, &main, QStringLiteral("F9"));
    RegionBlendOptsWidget* methods = properties.regionBlending();
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    addPatch(QRectF(4, 4, 40, 30));
    bool shown = false;
    // Replaces the fixture's hook for this test. If an ASSERT leaves the lambda early, shown stays
    // false and the check after the click fails too.
    RegionBlendOptsWidget::setWarningHook([&shown](QMessageBox& box) {
        QCheckBox* dontTell = box.findChild<QCheckBox*>();
        ASSERT_NE(dontTell, nullptr);
        // As long as a translation's label may be.
        dontTell->setText(QStringLiteral("A check box label as long as some translations make it."));
        box.show();
        // The layout has to be done before positions are measured, so the box is really shown and
        // waited for.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.grab().save(screenshotPath(QStringLiteral("speed-warning.png")));
        // These object names are set inside Qt's QMessageBox, so the lookup depends on Qt keeping
        // them.
        const QLabel* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        const QLabel* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        // The positions are mapped to the message box so that widgets with different parents can
        // be compared.
        const QRect iconRect(icon->mapTo(&box, QPoint()), icon->size());
        const QRect textRect(text->mapTo(&box, QPoint()), text->size());
        const QRect boxRect(dontTell->mapTo(&box, QPoint()), dontTell->size());
        // QRect::right() is the last column inside the rectangle, so the difference is one more
        // than the blank columns: an icon ending at 50 and text starting at 74 give 24, with 23
        // columns between.
        EXPECT_LE(textRect.left() - iconRect.right(), 24)
            << "icon ends at " << iconRect.right() << ", text starts at " << textRect.left();
        EXPECT_EQ(boxRect.left(), textRect.left());
        EXPECT_GT(boxRect.top(), textRect.bottom());
        box.hide();
        shown = true;
    });
    QTest::keyClick(methods->choicesBox(), Qt::Key_Space);
    EXPECT_TRUE(shown);
}

TEST_F(BlendingPanelsTest, MethodSlidersMapOneToHundredOntoTheRecord)
{
    RegionBlendOptsWidget methods(GmModel::instance());
    // The widget stands alone here, without a properties window, so the test has its controls
    // built before it reads a record.
    methods.ensureBuilt();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The slider runs from 0 to 99 and the label shows one more. 0.5 * 99 = 49.5 rounds to 50,
    // labelled 51; 0.996 gives 98.6 and so 99. Values outside 0..1 go to the nearer end, and NaN
    // goes to 0.
    const struct {
        float value;
        int slider;
        const char* label;
    } rows[] = {{0.5f, 50, "51"}, {0.0f, 0, "1"}, {1.0f, 99, "100"}, {0.996f, 99, "100"},
                {-3.0f, 0, "1"},  {7.0f, 99, "100"}, {nan, 0, "1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        BlendingOptions& record = model_->imageBlendage()->options;
        record.choices1 = row.value;
        record.choices2 = row.value;
        record.membrane1 = row.value;
        methods.readOptions(&record);
        EXPECT_EQ(methods.keepSlider()->value(), row.slider);
        EXPECT_EQ(methods.deleteSlider()->value(), row.slider);
        EXPECT_EQ(methods.smoothnessSlider()->value(), row.slider);
        EXPECT_EQ(methods.keepLabel()->text(), QStringLiteral("Keep Mask Color Palette Size:    ") + row.label);
        // The record is rewritten from the slider, so 0.5 comes back as 50/99, about 0.505. The
        // comparison is exact, and dividing by 99 could round differently from multiplying by the
        // reciprocal.
        const float stored = float(row.slider) * (1.0f / 99.0f);
        EXPECT_EQ(record.choices1, stored);
        EXPECT_EQ(record.choices2, stored);
        EXPECT_EQ(record.membrane1, stored);
    }
}

TEST_F(BlendingPanelsTest, RestoreFromLastSessionKeepsTheImageControls)
{
    const QString widthKey = QStringLiteral("BlendingOptions/BlendMaskWidth");
    const QString stepKey = QStringLiteral("BlendingOptions/IntelligentBlending");
    // With nothing saved, a panel that restores starts at Thin and step 0. An unknown width label
    // falls back to None while the saved step is still used. Without persistence, or below image
    // level, the record decides instead: its 0.2 becomes step 6 and 0.25.
    const struct {
        bool imageLevel, persist;
        const char* savedWidth;  // null: nothing saved
        int savedStep;
        const char* label;
        int step;
        float width, ratio;
        bool titled, written;
    } rows[] = {
        {true, true, nullptr, 0, "Thin", 0, 0.15f, 1.0f, false, true},
        {true, true, "Thick", 3, "Thick", 3, 1.5f, 0.625f, false, true},
        {true, true, "Mittel", 5, "None", 5, 0.0f, 0.375f, false, true},  // another language's label
        {true, false, "Thick", 3, "Medium", 6, 0.75f, 0.25f, true, false},
        {false, true, nullptr, 0, "Medium", 6, 0.75f, 0.25f, true, false},
    };
    int line = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(++line);
        // Earlier rows leave their own step 7 in the settings, so each row starts from an empty
        // store.
        QSettings().clear();
        if (row.savedWidth) {
            QSettings().setValue(widthKey, QString::fromLatin1(row.savedWidth));
            QSettings().setValue(stepKey, row.savedStep);
        }
        // The panel of the row before has changed the image's record, so the starting values are
        // put back.
        imageRecord().autoBlueWidth = 0.75f;
        imageRecord().blendRatio = 0.2f;
        AppPreferences preferences;
        // Set before the panel is built, because the panel chooses between saved values and the
        // record at construction.
        preferences.setPersistOptions(row.persist);
        {
            CommonBlendOptsWidget panel(GmModel::instance(), row.imageLevel, row.imageLevel);
            EXPECT_EQ(panel.widthBox()->currentText(), QLatin1String(row.label));
            EXPECT_EQ(panel.widthBox()->count(), 4);
            EXPECT_EQ(panel.ratioSlider()->value(), row.step);
            EXPECT_EQ(imageRecord().autoBlueWidth, row.width);
            EXPECT_EQ(imageRecord().blendRatio, row.ratio);
            EXPECT_EQ(!panel.ratioBox()->title().isEmpty(), row.titled);
            // No row starts at step 7, so a 7 found in the settings can only come from this move.
            panel.ratioSlider()->setValue(7);
        }
        // Read after the inner block has destroyed the panel, when anything it keeps must have
        // been written.
        QSettings settings;
        // The key is there if the panel wrote it or the row saved it beforehand; the last row does
        // neither, so it must be absent.
        EXPECT_EQ(settings.contains(stepKey), row.written || row.savedWidth);
        if (row.written) {
            EXPECT_EQ(settings.value(stepKey).toInt(), 7);
            // The width is written as its label, so the unknown "Mittel" has been replaced by
            // "None".
            EXPECT_EQ(settings.value(widthKey).toString(), QLatin1String(row.label));
        } else if (row.savedWidth) {
            EXPECT_EQ(settings.value(stepKey).toInt(), row.savedStep) << "left as saved";
        }
    }
}

}  // namespace
