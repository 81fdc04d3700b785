/*
 * Exercises widgets that load their value from QSettings on construction and write it back on
 * destruction, and a guard that blocks a QObject's signals for a scope. Tests seed the store,
 * change a widget inside an inner block and look at the store after that block, because the write
 * happens when the widget dies. The persist flag, which can change during the widget's life,
 * decides whether it happens at all.
 */
#include "values/PersistentWidget.h"
#include "values/SignalBlockGuard.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace {

class PersistentWidgetTest : public ::testing::Test {
protected:
    void store(const QString& key, const QVariant& value) { QSettings().setValue(key, value); }
    QVariant stored(const QString& key) { return QSettings().value(key); }
    SettingsSandbox sandbox_;
};

TEST_F(PersistentWidgetTest, KeysLoseSpacesAndHyphensOnly)
{
    // The group is stripped as well as the name, while name() keeps the original spelling.
    const struct { const char* group; const char* name; const char* key; } rows[] = {
        {"BlendingOptions", "Blend Mask Width", "BlendingOptions/BlendMaskWidth"},
        {"EdgeDetectionOptions", "Edge Width Threshold", "EdgeDetectionOptions/EdgeWidthThreshold"},
        {"EdgeDetectionOptions", "Number of Edges", "EdgeDetectionOptions/NumberofEdges"},
        {"Tool Options", "Brush-Size", "ToolOptions/BrushSize"},
        {"A_b.c", "x:y(1)", "A_b.c/x:y(1)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(persistentWidgetKey(row.group, row.name), row.key);
        PersistentWidget<QCheckBox, bool> box(row.group, row.name, false, false);
        EXPECT_EQ(box.objectName(), row.key);
        EXPECT_EQ(box.key(), row.key);
        EXPECT_EQ(box.name(), row.name);
        EXPECT_EQ(box.parent(), nullptr);
    }
}

TEST_F(PersistentWidgetTest, RestoredNumberIsClampedByTheOwnersRange)
{
    store("Group/Level", 150);
    {
        PersistentWidget<QSlider, int> slider("Group", "Level", 10, true);
        // A plain QSlider ranges from 0 to 99 and would cut 150 at once. The range is pinned to
        // 150 instead, so the owner's setRange decides: it gives 99, and that is what gets stored.
        EXPECT_EQ(slider.value(), 150);
        EXPECT_EQ(slider.minimum(), 150);
        EXPECT_EQ(slider.maximum(), 150);
        slider.setRange(0, 99);
        EXPECT_EQ(slider.value(), 99);
    }
    EXPECT_EQ(stored("Group/Level").toInt(), 99);

    store("Group/Count", 3);
    {
        PersistentWidget<QSpinBox, int> spin("Group", "Count", 10, true);
        spin.setRange(5, 20);
        EXPECT_EQ(spin.value(), 5);
        spin.setValue(17);
    }
    EXPECT_EQ(stored("Group/Count").toInt(), 17);
}

TEST_F(PersistentWidgetTest, DefaultsAndUnreadableValues)
{
    store("G/Bad", "many");
    const PersistentWidget<QSpinBox, int> absent("G", "Absent", 42, false);
    EXPECT_EQ(absent.value(), 42);
    const PersistentWidget<QSpinBox, int> bad("G", "Bad", 42, false);
    // The default serves for an absent key; text that is no number converts to 0, not 42.
    EXPECT_EQ(bad.value(), 0);
    const PersistentWidget<QCheckBox, bool> box("G", "Box", true, false);
    EXPECT_TRUE(box.isChecked());
}

TEST_F(PersistentWidgetTest, ComboShowsTheRestoredTextUntilFilled)
{
    store("G/Mode", "Ghost");
    {
        PersistentWidget<QComboBox, QString> combo("G", "Mode", "Plain", true);
        EXPECT_EQ(combo.count(), 1);
        EXPECT_EQ(combo.currentText(), "Ghost");
        EXPECT_FALSE(combo.itemData(0).isValid());
        // The restored text is a real item, so the owner must clear it before filling, or Ghost
        // would stay in the list.
        combo.clear();
        combo.addItems({"Plain", "Fancy"});
        combo.setCurrentIndex(1);
    }
    EXPECT_EQ(stored("G/Mode").toString(), "Fancy");
}

TEST_F(PersistentWidgetTest, ClearedPersistFlagWritesNothing)
{
    store("G/Check", false);
    store("G/Radio", false);
    {
        PersistentWidget<QCheckBox, bool> check("G", "Check", false, true);
        PersistentWidget<QRadioButton, bool> radio("G", "Radio", false, true);
        EXPECT_FALSE(check.isChecked());
        EXPECT_FALSE(radio.isChecked());
        check.setChecked(true);
        radio.setChecked(true);
        // Clearing the flag this late still stops the write: the checked box leaves false in the
        // store, while the radio button writes true.
        check.persist = false;
    }
    EXPECT_EQ(stored("G/Check").toBool(), false);
    EXPECT_EQ(stored("G/Radio").toBool(), true);
    const PersistentWidget<QCheckBox, bool> next("G", "Check", true, true);
    EXPECT_FALSE(next.isChecked());
}

TEST(SignalBlockGuardTest, BlocksForTheScopeAndRestores)
{
    // If signals were already blocked, the guard must leave them blocked, not simply unblock on
    // exit.
    for (const bool blockedBefore : {false, true}) {
        QObject object;
        object.blockSignals(blockedBefore);
        {
            const SignalBlockGuard guard(&object);
            EXPECT_TRUE(object.signalsBlocked());
        }
        EXPECT_EQ(object.signalsBlocked(), blockedBefore);
    }
}

TEST(SignalBlockGuardTest, NullOrDeletedObjectsAreLeftAlone)
{
    { const SignalBlockGuard guard(nullptr); }
    auto slider = std::make_unique<QSlider>();
    QSignalSpy changed(slider.get(), &QSlider::valueChanged);
    {
        const SignalBlockGuard guard(slider.get());
        slider->setValue(5);
        EXPECT_EQ(changed.count(), 0);
        // The guard outlives the slider here, so its destructor must not touch the deleted object;
        // reaching the end without a crash is the check.
        slider.reset();
    }
    SUCCEED();
}

}  // namespace
