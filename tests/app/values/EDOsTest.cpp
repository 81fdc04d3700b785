/*
 * Checks a record whose settings each exist in four copies: shown, applied, default and previous.
 * Edits touch the shown copy, commit moves it to applied, and the engine is given applied copies;
 * stashApplied and unstash bracket an analysis that may be cancelled. The width is also remembered
 * in image pixels, so that it can follow a change of working resolution. The whole record can be
 * saved to a QVariant map and read back.
 */
#include "values/EDOs.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

void expectAllFields(const GmValue<int>& v, int value, int applied, int def, int previous)
{
    EXPECT_EQ(v.value, value);
    EXPECT_EQ(v.applied, applied);
    EXPECT_EQ(v.defaultValue, def);
    EXPECT_EQ(v.previous, previous);
}

TEST(EDOsTest, FreshRecordHoldsDefaultsInEveryField)
{
    EDOs e;
    expectAllFields(e.sensitivity, 50, 50, 50, 50);
    expectAllFields(e.width, 3, 3, 3, 3);
    expectAllFields(e.texture, 1, 1, 1, 1);
    expectAllFields(e.contrast, 1, 1, 1, 1);
    EXPECT_EQ(e.widthInImageCoords, -1);
    EXPECT_FALSE(e.isChanged());
    EXPECT_FALSE(e.isNotDefault());
    ASSERT_EQ(e.values.size(), 4);
    EXPECT_EQ(e.values[0], &e.sensitivity);
    EXPECT_EQ(e.values[1], &e.width);
    EXPECT_EQ(e.values[2], &e.texture);
    EXPECT_EQ(e.values[3], &e.contrast);
}

TEST(EDOsTest, SensitivityGoesToTheEngineInSinglePrecision)
{
    // The range 1 to 100 maps onto 0 to 1 as (s - 1) / 99: 50 gives 49 / 99 = 0.4949495. The
    // commit below is needed because toAnalysisOptions reads the applied copy.
    const struct { int sensitivity; float tolerance; } rows[] = {
        {1, 0.0f}, {100, 1.0f}, {50, 0.4949495f}, {2, 0.01010101f},
    };
    for (const auto& row : rows) {
        EDOs e;
        e.sensitivity.value = row.sensitivity;
        e.commit();
        EXPECT_EQ(e.toAnalysisOptions().tolerance, row.tolerance) << row.sensitivity;
    }
}

TEST(EDOsTest, SensitivityComesBackRoundedHalfUp)
{
    // The inverse is t * 99 + 1, rounded: 0.5 gives 50.5 and so 51. Casting NaN or infinity to int
    // is undefined in C++, so the last two rows demand a definite result for them.
    const struct { float tolerance; int sensitivity; } rows[] = {
        {0.5f, 51}, {0.0f, 1}, {1.0f, 100}, {0.4949495f, 50},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 2000000000},
    };
    for (const auto& row : rows) {
        EDOs e;
        // Contrast comes before texture here, the reverse of their order in the record's own list.
        AnalysisOptions options{row.tolerance, 7, 2, 0};
        e.setFromAnalysisOptions(options);
        EXPECT_EQ(e.sensitivity.value, row.sensitivity) << row.tolerance;
        // Only the shown values move.
        EXPECT_EQ(e.sensitivity.applied, 50);
        EXPECT_EQ(e.sensitivity.defaultValue, 50);
        EXPECT_EQ(e.width.value, 7);
        EXPECT_EQ(e.contrast.value, 2);
        EXPECT_EQ(e.texture.value, 0);
    }
}

TEST(EDOsTest, EngineTakesAppliedValuesNeverShownOnes)
{
    EDOs e;
    e.sensitivity.value = 100;
    e.width.value = 9;
    e.contrast.applied = 0x102;  // the low eight bits travel
    e.texture.applied = 2;
    const AnalysisOptions options = e.toAnalysisOptions();
    EXPECT_EQ(options.tolerance, EDOs::sensitivityToEngine(50));
    EXPECT_EQ(options.edgeWidth, 3);
    EXPECT_EQ(options.contrast, 2);
    EXPECT_EQ(options.texture, 2);
}

TEST(EDOsTest, CancelledAnalysisRestoresLastCompletedSettings)
{
    EDOs e;
    e.sensitivity.value = 70;
    e.width.value = 5;
    // Apply: stash, then the analyse step commits.
    e.stashApplied();
    // Stashing has to come first: it keeps the applied 50 and 3 in previous. After the commit it
    // would keep 70 and 5, and a cancel could not go back.
    e.commit();
    EXPECT_FALSE(e.isChanged());
    // The analysis is cancelled.
    e.unstash();
    // unstash returns applied to 50 and 3 but leaves 70 and 5 shown, so the record counts as
    // changed until revert.
    EXPECT_TRUE(e.isChanged());
    e.revert();
    EXPECT_EQ(e.sensitivity.value, 50);
    EXPECT_EQ(e.width.value, 3);
    EXPECT_FALSE(e.isChanged());
}

TEST(EDOsTest, DefaultsFromTheEngineAndSetDefaults)
{
    EDOs e;
    e.setDefaultsFromAnalysisOptions(AnalysisOptions{0.5f, 4, 2, 0});
    EXPECT_TRUE(e.isNotDefault());
    e.setDefaults();
    EXPECT_EQ(e.sensitivity.value, 51);
    EXPECT_EQ(e.width.value, 4);
    EXPECT_EQ(e.contrast.value, 2);
    EXPECT_EQ(e.texture.value, 0);
    EXPECT_FALSE(e.isNotDefault());
    // setDefaults moves the shown value to 51 but not the applied 50, so a commit is still due.
    EXPECT_TRUE(e.isChanged());
}

TEST(EDOsTest, PatchRecordStartsFromTheImagesAppliedValues)
{
    EDOs image;
    image.sensitivity.value = 80;
    image.stashApplied();
    image.commit();
    image.sensitivity.value = 20;  // shown but not applied
    image.widthInImageCoords = 12;

    EDOs patch;
    // A plain copy of the pointer list would leave patch.values pointing into image, so assignment
    // must copy the numbers but keep the list. The shown 20 comes along, and revert replaces it
    // with the applied 80.
    patch = image;
    patch.revert();
    expectAllFields(patch.sensitivity, 80, 80, 50, 50);
    EXPECT_EQ(patch.widthInImageCoords, 12);
    // The list still points at the patch's own holders.
    EXPECT_EQ(patch.values[0], &patch.sensitivity);
}

// The panel's part of the width rule: after a resolution change it shows the
// record, and a shown width that changed is remembered again (rule 1).
struct WidthPanel {
    EDOs edos;
    int shown = 0;
    int factor = 1;
    void enter(int w)
    {
        shown = w;
        // Remembers w times factor as image pixels, so changeResolution must update factor before
        // it calls enter.
        edos.setShownWidth(w, factor);
    }
    void changeResolution(int newFactor)
    {
        const int w = edos.adaptWidthToResolution(factor, newFactor);
        factor = newFactor;
        if (w != shown)
            enter(w);
    }
};

TEST(EDOsTest, WidthFollowsTheWorkingResolution)
{
    // The image width is divided by the new factor, rounded down and held within 1 to 32. For
    // example, 3 at factor 2 gives 1, which is entered and remembered as 2; 7 at factor 8 would
    // give 0 and becomes 1, remembered as 8.
    const struct { int entered; int enteredAt; int newFactor; int width; int imageWidth; } rows[] = {
        {6, 1, 2, 3, 6},
        {3, 1, 2, 1, 2},
        {7, 1, 8, 1, 8},
        {32, 1, 4, 8, 32},
        {30, 10, 4, 32, 128},  // 300 image pixels at factor 4: 75 clamped to 32
    };
    for (const auto& row : rows) {
        WidthPanel panel;
        panel.factor = row.enteredAt;
        panel.enter(row.entered);
        panel.changeResolution(row.newFactor);
        EXPECT_EQ(panel.edos.width.value, row.width) << row.entered << " at x" << row.newFactor;
        EXPECT_EQ(panel.edos.widthInImageCoords, row.imageWidth) << row.entered << " at x" << row.newFactor;
    }
}

TEST(EDOsTest, WidthRoundTripsAcrossResolutions)
{
    // What rounding drops does not return: 3 shrinks to 1, is remembered as 2 image pixels and
    // comes back as 2, while 6 divides evenly.
    const struct { int entered; int backTo; } rows[] = {{6, 6}, {3, 2}};
    for (const auto& row : rows) {
        WidthPanel panel;
        panel.enter(row.entered);
        panel.changeResolution(2);
        panel.changeResolution(1);
        EXPECT_EQ(panel.edos.width.value, row.backTo) << row.entered;
    }
}

TEST(EDOsTest, UnknownImageWidthStartsFromTheAppliedWidth)
{
    EDOs e;
    e.width.applied = 5;
    e.width.value = 9;  // shown only: not what the image was analysed with
    EXPECT_EQ(e.adaptWidthToResolution(2, 4), 2);  // 5 x 2 = 10 image pixels, / 4
    EXPECT_EQ(e.widthInImageCoords, 10);
    EXPECT_EQ(e.width.applied, 5);
}

TEST(EDOsTest, SavedMapRoundTripsEveryInteger)
{
    EDOs e;
    int n = 1;
    for (GmValue<int>* v : {&e.sensitivity, &e.width, &e.texture, &e.contrast}) {
        v->value = n++;
        v->applied = n++;
        v->defaultValue = n++;
        v->previous = n++;
    }
    e.widthInImageCoords = 77;
    const QVariant saved = e.toVariant();
    const QVariantMap map = saved.toMap();
    EXPECT_EQ(map.keys(), (QStringList{"contrast_", "sensitivity_", "texture_", "widthInImageCoords_", "width_"}));
    EXPECT_EQ(map.value("width_").toList(), (QVariantList{5, 6, 7, 8}));

    EDOs back(saved);
    expectAllFields(back.sensitivity, 1, 2, 3, 4);
    expectAllFields(back.width, 5, 6, 7, 8);
    expectAllFields(back.texture, 9, 10, 11, 12);
    expectAllFields(back.contrast, 13, 14, 15, 16);
    EXPECT_EQ(back.widthInImageCoords, 77);
    EXPECT_EQ(back.toVariant(), saved);
}

TEST(EDOsTest, DamagedSavedMapReadsZerosWithoutOverrun)
{
    QVariantMap map;
    map.insert("sensitivity_", QVariantList{60, "x"});  // short, and one entry not a number
    map.insert("texture_", 2);                          // not a list
    EDOs back{QVariant(map)};
    // Missing or unreadable entries become 0 and do not fall back to defaults such as 50 or 3.
    expectAllFields(back.sensitivity, 60, 0, 0, 0);
    expectAllFields(back.width, 0, 0, 0, 0);
    expectAllFields(back.texture, 0, 0, 0, 0);
    EXPECT_EQ(back.widthInImageCoords, 0);
}

}  // namespace
