// The view options bar: the opacity label, the resolution combo and the
// settings its controls keep between runs.
#include "WorkspaceFixture.h"
#include "SettingsSandbox.h"

#include "values/AppPreferences.h"
#include "workspace/ViewOptions.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

namespace {
class ViewOptionsTest : public ::testing::Test {
protected:
    // The model is one instance for the whole process, so a resolution chosen through a bar would
    // otherwise carry over into the next test.
    void TearDown() override { GmModel::instance()->setResolution(1); }
    SettingsSandbox sandbox_;
};
}

TEST_F(ViewOptionsTest, OpacityLabelShowsThePercentOfTheMaximum)
{
    ViewOptions bar(GmModel::instance());
    EXPECT_EQ(ViewOptions::instance(), &bar);
    EXPECT_EQ(bar.opacitySlider()->minimum(), 26);
    EXPECT_EQ(bar.opacitySlider()->maximum(), 255);
    EXPECT_EQ(bar.opacitySlider()->value(), 153);
    // The percentage is taken of the maximum 255, not of the slider's range: 153 / 255 gives 60%,
    // and 26 / 255 = 10.2% is shown as 10%. Counted from the minimum 26, the middle row would come
    // to about 55%.
    const struct {
        int value;
        QString text;
    } rows[] = {{26, "Mask Opacity: 10%"}, {153, "Mask Opacity: 60%"}, {255, "Mask Opacity: 100%"}};
    // A slider reports only real changes. It starts at 153, so the rows begin with 26 to make each
    // of the three values differ from the one before; with 153 first the count would be 2.
    QSignalSpy relayed(&bar, &ViewOptions::opacityChanged);
    for (const auto& row : rows) {
        bar.opacitySlider()->setValue(row.value);
        EXPECT_EQ(bar.opacityLabel()->text(), row.text);
    }
    EXPECT_EQ(relayed.count(), 3);
}

TEST_F(ViewOptionsTest, SyncResolutionSelectsTheItemOfTheFactor)
{
    ViewOptions bar(GmModel::instance());
    // A factor without an item of its own, such as 3, falls back to 1:1. It follows 8, so the
    // fallback has to move the selection.
    const struct {
        int factor;
        QString text;
    } rows[] = {{4, "1:4"}, {2, "1:2"}, {8, "1:8"}, {3, "1:1"}, {1, "1:1"}};
    for (const auto& row : rows) {
        bar.syncResolutionSlot(1, row.factor);
        EXPECT_EQ(bar.resolutionCombo()->currentText(), row.text) << row.factor;
    }
    EXPECT_EQ(bar.resolutionCombo()->count(), 4);
}

TEST_F(ViewOptionsTest, SwitchingTheEdgesBoxOffAndOnKeepsTheUsersChoice)
{
    ViewOptions bar(GmModel::instance());
    auto* box = bar.showEdgesBox();
    QSignalSpy modified(&bar, &ViewOptions::modified);
    // Disabling unchecks the box, so the user's choice must be kept apart from the box's own
    // state. Both choices are tried, as a bar that came back checked or unchecked regardless would
    // pass with one of them.
    for (bool checked : {true, false}) {
        bar.setShowVectorEdges(checked);
        bar.setShowVectorEdgesEnabled(false);
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        bar.setShowVectorEdgesEnabled(true);
        EXPECT_EQ(box->isChecked(), checked);
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_EQ(modified.count(), 0) << "programmatic changes are not modifications";
}

TEST_F(ViewOptionsTest, SettingsKeysAndWhenTheyAreWritten)
{
    const struct {
        bool persistOptions;
        QVariant storedResolution;
    } rows[] = {{false, QVariant()}, {true, QVariant(QStringLiteral("1:4"))}};
    for (const auto& row : rows) {
        // Without this the resolution stored in one pass could still be there in the next.
        QSettings().clear();
        AppPreferences preferences;
        preferences.setPersistOptions(row.persistOptions);
        // Must come after the clear and before the bar is built, which reads the value in its
        // constructor. 300 lies above the maximum 255, and the clamped value is also what ends up
        // in the settings.
        QSettings().setValue("ViewOptions/MaskOpacity", 300);
        {
            ViewOptions bar(GmModel::instance());
            EXPECT_EQ(bar.opacitySlider()->value(), 255) << "clamped to the range";
            EXPECT_EQ(bar.showEdgesBox()->objectName(), QStringLiteral("ViewOptions/ShowObjectEdges"));
            bar.showEdgesBox()->setChecked(false);
            bar.resolutionCombo()->setCurrentIndex(2);
        }
        // Read once the bar is gone, so it doesn't matter whether a value is stored on change or
        // on destruction. A key that was never written reads as an invalid QVariant, which is what
        // the first row expects.
        QSettings settings;
        EXPECT_EQ(settings.value("ViewOptions/MaskOpacity").toInt(), 255);
        EXPECT_EQ(settings.value("ViewOptions/ShowObjectEdges").toBool(), false);
        EXPECT_EQ(settings.value("ViewOptions/WorkspaceResolution"), row.storedResolution);
    }
}

TEST_F(ViewOptionsTest, StoredResolutionIsAppliedOnlyWithPersistOptions)
{
    QSettings().setValue("ViewOptions/WorkspaceResolution", "1:2");
    {
        AppPreferences preferences;
        preferences.setPersistOptions(false);
        ViewOptions bar(GmModel::instance());
        EXPECT_EQ(bar.resolutionCombo()->currentText(), QStringLiteral("1:1")) << "the model's resolution";
    }
    AppPreferences preferences;
    preferences.setPersistOptions(true);
    // Written again right before the second bar, so the outcome doesn't depend on what the first
    // bar or the preference did to the key.
    QSettings().setValue("ViewOptions/WorkspaceResolution", "1:2");
    ViewOptions bar(GmModel::instance());
    EXPECT_EQ(bar.resolutionCombo()->currentText(), QStringLiteral("1:2"));
    // The stored choice reaches the model as well as the combo.
    EXPECT_EQ(GmModel::instance()->resolution(), 2);
}
