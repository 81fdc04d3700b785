/*
 * Checks how the preferences and their colours load from settings, change, and get stored again.
 * The fixture gives each test an empty settings store, so a test writes the keys it needs, builds
 * the object under test and then compares its values or the store. Inner blocks mark the end of
 * one run: the object in them is destroyed before a later one reads the store. Colour choices go
 * through static hooks in place of a real dialog, and these are cleared after each test.
 */
#include "values/AppPreferences.h"
#include "values/GmColor.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

class AppPreferencesTest : public ::testing::Test {
protected:
    // The hooks are static and may hold lambdas that refer to a test's local variables, which are
    // gone by now. Clearing them keeps a later test from calling into dead objects.
    void TearDown() override
    {
        GmColor::setChooserHook({});
        GmColor::setStatusMessageHook({});
    }
    // Built with the fixture, before the test body, so the settings paths are already redirected
    // when the first preference is read.
    SettingsSandbox sandbox_;
};

TEST_F(AppPreferencesTest, FirstRunHasTheDefaults)
{
    ASSERT_TRUE(sandbox_.isValid());
    AppPreferences prefs;
    EXPECT_EQ(AppPreferences::instance(), &prefs);
    EXPECT_FALSE(prefs.persistOptions());
    EXPECT_TRUE(prefs.useTabletPressure());
    // Rows must stay in ColourIndex order, because the loop uses one index for both the row and
    // the colour.
    const struct { const char* key; QColor colour; } rows[] = {
        {"Keep Mask", QColor(0, 255, 0)},
        {"Delete Mask", QColor(255, 0, 0)},
        {"Blend Mask", QColor(0, 0, 255)},
        {"Patch Protection", QColor(255, 255, 255)},
        {"Patch or Forced Edge", QColor(128, 128, 0)},
        {"Active Patch or Forced Edge", QColor(255, 255, 0)},
        {"Color Workspace Highlight", QColor(255, 255, 0)},
    };
    ASSERT_EQ(prefs.colours().size(), AppPreferences::ColourCount);
    for (int i = 0; i < AppPreferences::ColourCount; ++i) {
        const GmColor* c = prefs.colour(AppPreferences::ColourIndex(i));
        EXPECT_EQ(c->key(), rows[i].key);
        EXPECT_EQ(c->current(), rows[i].colour) << rows[i].key;
        EXPECT_EQ(c->defaultColour(), rows[i].colour) << rows[i].key;
        EXPECT_TRUE(c->isPersisted());
    }
}

TEST_F(AppPreferencesTest, InstanceIsClearedWithThePreferences)
{
    { AppPreferences prefs; }
    EXPECT_EQ(AppPreferences::instance(), nullptr);
}

// Plays two runs of the program with a look at the raw store between them.
TEST_F(AppPreferencesTest, FlagsAndColoursReachTheNextRun)
{
    {
        AppPreferences prefs;
        prefs.setPersistOptions(true);
        prefs.setUseTabletPressure(false);
        prefs.colour(AppPreferences::BlendMask)->setCurrent(QColor(12, 34, 56));
    }
    {
        QSettings settings;
        EXPECT_EQ(settings.value("Preferences/PersistOptions"), QVariant(true));
        EXPECT_EQ(settings.value("Preferences/UseTabletPressure"), QVariant(false));
        EXPECT_EQ(settings.value("Colors/Blend Mask_red").toInt(), 12);
        EXPECT_EQ(settings.value("Colors/Blend Mask_green").toInt(), 34);
        EXPECT_EQ(settings.value("Colors/Blend Mask_blue").toInt(), 56);
        // A colour is stored twice, as three components and as one whole value, and both forms
        // must agree.
        EXPECT_EQ(settings.value("Colors/Blend Mask").value<QColor>(), QColor(12, 34, 56));
        // Keep Mask was not changed in this test, yet its default is expected in the store as
        // well.
        EXPECT_EQ(settings.value("Colors/Keep Mask_green").toInt(), 255);
    }
    AppPreferences next;
    EXPECT_TRUE(next.persistOptions());
    EXPECT_FALSE(next.useTabletPressure());
    EXPECT_EQ(next.colour(AppPreferences::BlendMask)->current(), QColor(12, 34, 56));
    // A loaded colour counts as committed, so reverting right after a start would keep it.
    EXPECT_EQ(next.colour(AppPreferences::BlendMask)->committed(), QColor(12, 34, 56));
}

TEST_F(AppPreferencesTest, StoredColourFormsAndFallbacks)
{
    // Every row loads over a default of green (0, 255, 0). Components beat the whole colour, and
    // each one falls back by itself: red 100 alone gives (100, 255, 0). Text and the out-of-range
    // 300 count as missing, so that row stays green.
    const struct {
        const char* name;
        QVariantMap stored;
        QColor expected;
    } rows[] = {
        {"colour form", {{"Colors/Keep Mask", QColor(1, 2, 3)}}, QColor(1, 2, 3)},
        {"components win", {{"Colors/Keep Mask", QColor(1, 2, 3)}, {"Colors/Keep Mask_red", 9},
                            {"Colors/Keep Mask_green", 8}, {"Colors/Keep Mask_blue", 7}}, QColor(9, 8, 7)},
        {"red only", {{"Colors/Keep Mask_red", 100}}, QColor(100, 255, 0)},
        {"unreadable component", {{"Colors/Keep Mask_red", "lots"}, {"Colors/Keep Mask_blue", 300}},
         QColor(0, 255, 0)},
        {"unreadable colour", {{"Colors/Keep Mask", "not a colour"}}, QColor(0, 255, 0)},
    };
    for (const auto& row : rows) {
        // A new folder per row, so keys stored for one row cannot leak into the next.
        SettingsSandbox fresh;
        {
            // Closed before the colour is built, since the colour takes its stored value on
            // construction.
            QSettings settings;
            for (auto it = row.stored.begin(); it != row.stored.end(); ++it)
                settings.setValue(it.key(), it.value());
        }
        GmColor colour(Qt::green, "Keep Mask", "Keep Mask", true);
        EXPECT_EQ(colour.current(), row.expected) << row.name;
        EXPECT_EQ(colour.committed(), row.expected) << row.name;
        EXPECT_EQ(colour.current().alpha(), 255) << row.name;
    }
}

// Covers both directions: reading the stored red would give (1, 0, 255) instead of blue, and
// writing would add keys to the one already there.
TEST_F(AppPreferencesTest, UnpersistedColourIgnoresTheStore)
{
    {
        QSettings settings;
        settings.setValue("Colors/Swatch_red", 1);
    }
    {
        GmColor colour(Qt::blue, "Swatch", "Swatch", false);
        EXPECT_EQ(colour.current(), QColor(Qt::blue));
        colour.setCurrent(Qt::red);
    }
    QSettings settings;
    EXPECT_EQ(settings.allKeys(), QStringList{"Colors/Swatch_red"});
}

TEST_F(AppPreferencesTest, SavedMapRoundTrip)
{
    GmColor colour(Qt::white, "Foreground Override", "Vordergrund", false);
    colour.setCurrent(QColor(5, 6, 7));
    const QVariantMap map = colour.toVariant().toMap();
    // QVariantMap keeps its keys sorted, so the expected list is alphabetical. No entry holds the
    // committed colour, which is why it comes back equal to the current one.
    EXPECT_EQ(map.keys(), (QStringList{"default_", "desc_", "keyname_", "persist_", "qColor_"}));
    const GmColor back(colour.toVariant());
    EXPECT_EQ(back.current(), QColor(5, 6, 7));
    EXPECT_EQ(back.committed(), QColor(5, 6, 7));
    EXPECT_EQ(back.defaultColour(), QColor(Qt::white));
    EXPECT_EQ(back.key(), "Foreground Override");
    EXPECT_EQ(back.description(), "Vordergrund");
    EXPECT_FALSE(back.isPersisted());
}

TEST_F(AppPreferencesTest, ColourFromASavedMapNeverWritesSettings)
{
    // Built as not persisted so that this colour writes nothing itself; the flag is then switched
    // on in the map only.
    GmColor display(Qt::green, "Keep Mask", "Keep Mask", false);
    QVariantMap map = display.toVariant().toMap();
    map.insert("persist_", 1);
    map.insert("qColor_", QColor(Qt::magenta));
    {
        // Braces are needed: with round brackets this line would declare a function.
        const GmColor fromProject{QVariant(map)};
        EXPECT_TRUE(fromProject.isPersisted());
        EXPECT_EQ(fromProject.toVariant().toMap().value("persist_").toInt(), 1);
    }
    // Checked after the block, so a write from the destructor would show up too.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(AppPreferencesTest, ChoosingAColour)
{
    QStringList messages;
    // The hooks capture locals by reference and are replaced midway through the test to play a
    // cancelled and then an accepted choice.
    GmColor::setStatusMessageHook([&](const QString& m) { messages << m; });
    GmColor colour(Qt::blue, "Blend Mask", "Blend Mask", true);
    QSignalSpy changed(&colour, &GmColor::colorChanged);

    // Cancelled: nothing changes.
    GmColor::setChooserHook([](const QColor&) { return QColor(); });
    colour.action()->trigger();
    EXPECT_EQ(colour.current(), QColor(Qt::blue));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QSettings().contains("Colors/NumCustomColors"));
    // The empty message clears the prompt from the status line once the chooser returns.
    EXPECT_EQ(messages, (QStringList{"Select Blend Mask color", ""}));

    // Chosen through the swatch button: the colour changes at once.
    QColor offered;
    GmColor::setChooserHook([&](const QColor& initial) {
        offered = initial;
        return QColor(200, 100, 50);
    });
    // Set before the click, because the dialog's custom colours are saved when a choice is
    // accepted; the cancelled attempt above stored none.
    QColorDialog::setCustomColor(1, QColor(1, 2, 3));
    colour.button()->click();
    EXPECT_EQ(offered, QColor(Qt::blue));
    EXPECT_EQ(colour.current(), QColor(200, 100, 50));
    // Choosing changes only the current colour; the committed one stays blue, ready for a revert.
    EXPECT_EQ(colour.committed(), QColor(Qt::blue));
    // Stops the test here on a wrong count, as the next line reads the first signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), QColor(200, 100, 50));
    QSettings settings;
    EXPECT_EQ(settings.value("Colors/NumCustomColors").toInt(), QColorDialog::customCount());
    // The mask drops the alpha byte, leaving red 1, green 2, blue 3 as 0x010203.
    EXPECT_EQ(settings.value("Colors/CustomColor1").toUInt() & 0xffffff, 0x010203u);
    // Samples the middle of the icon to see that the swatch was repainted.
    EXPECT_EQ(colour.action()->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(200, 100, 50));
}

TEST_F(AppPreferencesTest, CustomColoursComeBackCutToTheDialogsCapacity)
{
    {
        QSettings settings;
        // Deliberately more than the dialog can hold; the key written at customCount() is one past
        // its last slot.
        settings.setValue("Colors/NumCustomColors", 1000);
        settings.setValue("Colors/CustomColor0", 0xff112233u);
        settings.setValue("Colors/CustomColor2", "garbage");
        settings.setValue(QString("Colors/CustomColor%1").arg(QColorDialog::customCount() - 1), 0x445566u);
        settings.setValue(QString("Colors/CustomColor%1").arg(QColorDialog::customCount()), 0x778899u);
    }
    // Custom colours are shared by the whole process. Filling them with white first means that a
    // black slot below was really overwritten by the load.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    GmColor::loadCustomColours();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::black));  // missing
    EXPECT_EQ(QColorDialog::customColor(2), QColor(Qt::black));  // unreadable
    EXPECT_EQ(QColorDialog::customColor(QColorDialog::customCount() - 1), QColor(0x44, 0x55, 0x66));
}

// Committing emits no signal, so the count stays at 1. Restoring the default makes it 2 without
// touching the committed gray, which is why the revert returns to gray and makes it 3.
TEST_F(AppPreferencesTest, RestoreRevertAndCommit)
{
    GmColor colour(Qt::red, "Delete Mask", "Delete Mask", false);
    QSignalSpy changed(&colour, &GmColor::colorChanged);
    colour.setCurrent(Qt::gray);
    colour.commitChangeSlot();
    EXPECT_EQ(changed.count(), 1);
    colour.restoreDefaultSlot();
    EXPECT_EQ(colour.current(), QColor(Qt::red));
    colour.revertChangeSlot();
    EXPECT_EQ(colour.current(), QColor(Qt::gray));
    EXPECT_EQ(changed.count(), 3);
}

}  // namespace
