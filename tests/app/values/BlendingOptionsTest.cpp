/*
 * Checks how a record of blending settings starts out, survives a trip through a QVariant map and
 * fills the engine's ZeMaskRegion. Tests change plain members, write the record with toVariant,
 * build a second record from that variant and compare the result through expectFields, with the
 * override colours checked apart. A key missing from the map has no single meaning: some members
 * read as zero, others keep their defaults, and a missing colour becomes invalid. The engine side
 * goes through filled, which hands fillMaskRegion a region full of junk bytes.
 */
#include "values/BlendingOptions.h"
#include "values/BlendingStuff.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <cstring>
#include <functional>

namespace {

// QVariantMap::keys() returns keys in ascending order, so this list has to stay sorted; a new key
// put out of order would fail the comparison even when the map is right.
const QStringList AllKeys = {
    "autoBlueWidthF_", "bgChecked_", "bgOverride_", "blendRatioF_", "choices1F_", "choices2F_", "feather_",
    "fgChecked_", "fgOverride_", "isChoices_", "isMembrane_", "isPatchBlendRatioTrackingImage_",
    "isUniformBg_", "membrane1F_",
};

// Filled by position from brace lists, so the member order is part of each expected row; swapping
// two neighbouring floats or bools would still compile. The override colours are not covered and
// need their own checks.
struct Fields {
    float autoBlueWidth, blendRatio;
    bool tracking;
    int feather;
    bool isChoices;
    float choices1, choices2;
    bool isMembrane;
    float membrane1;
    bool isUniformBg, fgChecked, bgChecked;
};

void expectFields(const BlendingOptions& o, const Fields& f)
{
    EXPECT_EQ(o.autoBlueWidth, f.autoBlueWidth);
    EXPECT_EQ(o.blendRatio, f.blendRatio);
    EXPECT_EQ(o.isPatchBlendRatioTrackingImage, f.tracking);
    EXPECT_EQ(o.feather, f.feather);
    EXPECT_EQ(o.isChoices, f.isChoices);
    EXPECT_EQ(o.choices1, f.choices1);
    EXPECT_EQ(o.choices2, f.choices2);
    EXPECT_EQ(o.isMembrane, f.isMembrane);
    EXPECT_EQ(o.membrane1, f.membrane1);
    EXPECT_EQ(o.isUniformBg, f.isUniformBg);
    EXPECT_EQ(o.fgChecked, f.fgChecked);
    EXPECT_EQ(o.bgChecked, f.bgChecked);
}

TEST(BlendingOptionsTest, DefaultRecord)
{
    const BlendingOptions o;
    expectFields(o, {0.75f, 0.2f, false, 5, false, 0.5f, 0.5f, false, 0.5f, false, false, false});
    EXPECT_EQ(o.fgOverride.current(), QColor(Qt::white));
    EXPECT_EQ(o.fgOverride.key(), "Foreground Override");
    EXPECT_FALSE(o.fgOverride.isPersisted());
    EXPECT_EQ(o.bgOverride.current(), QColor(Qt::black));
    EXPECT_EQ(o.bgOverride.key(), "Background Override");
    EXPECT_FALSE(o.bgOverride.isPersisted());
}

TEST(BlendingOptionsTest, OverrideColoursNeverTouchTheSettingsStore)
{
    SettingsSandbox sandbox;
    {
        QSettings settings;
        settings.setValue("Colors/Foreground Override", QColor(Qt::red));
    }
    {
        // White despite the stored red shows that construction does not read the key. The record
        // dies before the store is examined, so a write from its destructor would be caught as
        // well as one from setCurrent.
        BlendingOptions o;
        EXPECT_EQ(o.fgOverride.current(), QColor(Qt::white));
        o.bgOverride.setCurrent(Qt::green);
    }
    QSettings settings;
    EXPECT_EQ(settings.allKeys(), QStringList{"Colors/Foreground Override"});
}

TEST(BlendingOptionsTest, WrittenMapHoldsFourteenKeysAndReadsBack)
{
    // The values set here differ from the defaults, and choices1 differs from choices2, so a
    // dropped or swapped key changes the result.
    BlendingOptions o;
    o.autoBlueWidth = 1.5f;
    o.blendRatio = 0.375f;
    o.isPatchBlendRatioTrackingImage = true;
    o.feather = 9;
    o.isChoices = true;
    o.choices1 = 0.25f;
    o.choices2 = 0.125f;
    o.membrane1 = 0.875f;
    o.isUniformBg = true;
    o.fgChecked = true;
    o.fgOverride.setCurrent(QColor(10, 20, 30));
    o.bgOverride.setCurrent(QColor(40, 50, 60));
    const QVariant saved = o.toVariant();
    const QVariantMap map = saved.toMap();
    EXPECT_EQ(map.keys(), AllKeys);
    // QVariant converts between number types on reading, so a float saved as a double would still
    // read back; only a type check notices the changed format.
    EXPECT_EQ(map.value("autoBlueWidthF_").userType(), int(QMetaType::Float));
    EXPECT_EQ(map.value("feather_").userType(), int(QMetaType::Int));
    EXPECT_EQ(map.value("isChoices_").userType(), int(QMetaType::Bool));

    const BlendingOptions back(saved);
    expectFields(back, {1.5f, 0.375f, true, 9, true, 0.25f, 0.125f, false, 0.875f, true, true, false});
    EXPECT_EQ(back.fgOverride.current(), QColor(10, 20, 30));
    EXPECT_EQ(back.bgOverride.current(), QColor(40, 50, 60));
    EXPECT_EQ(back.bgOverride.defaultColour(), QColor(Qt::black));
    EXPECT_EQ(back.toVariant(), saved);
    EXPECT_EQ(BlendingOptions().toVariant(), BlendingOptions(BlendingOptions().toVariant()).toVariant());
}

TEST(BlendingOptionsTest, EveryFieldChangesTheMap)
{
    // One entry for each of the fourteen keys, each moving a single member off its default. A new
    // member needs an entry too, or its absence from toVariant would go unnoticed here.
    const std::function<void(BlendingOptions&)> changes[] = {
        [](BlendingOptions& o) { o.autoBlueWidth = 0.15f; },
        [](BlendingOptions& o) { o.blendRatio = 0.25f; },
        [](BlendingOptions& o) { o.isPatchBlendRatioTrackingImage = true; },
        [](BlendingOptions& o) { o.feather = 6; },
        [](BlendingOptions& o) { o.isChoices = true; },
        [](BlendingOptions& o) { o.choices1 = 0.75f; },
        [](BlendingOptions& o) { o.choices2 = 0.75f; },
        [](BlendingOptions& o) { o.isMembrane = true; },
        [](BlendingOptions& o) { o.membrane1 = 0.75f; },
        [](BlendingOptions& o) { o.isUniformBg = true; },
        [](BlendingOptions& o) { o.fgChecked = true; },
        [](BlendingOptions& o) { o.fgOverride.setCurrent(Qt::gray); },
        [](BlendingOptions& o) { o.bgChecked = true; },
        [](BlendingOptions& o) { o.bgOverride.setCurrent(Qt::gray); },
    };
    const QVariant base = BlendingOptions().toVariant();
    int i = 0;
    for (const auto& change : changes) {
        BlendingOptions o;
        change(o);
        EXPECT_NE(o.toVariant(), base) << "change " << i++;
    }
}

TEST(BlendingOptionsTest, IncompleteMapsReadByTheirRules)
{
    // Nothing: width, ratio and feather read as zero; complex fields keep defaults.
    expectFields(BlendingOptions(QVariant(QVariantMap())),
                 {0.0f, 0.0f, false, 0, false, 0.5f, 0.5f, false, 0.5f, false, false, false});
    // Not a map at all reads as the empty map.
    expectFields(BlendingOptions(QVariant(42)),
                 {0.0f, 0.0f, false, 0, false, 0.5f, 0.5f, false, 0.5f, false, false, false});
    expectFields(BlendingOptions(QVariant()),
                 {0.0f, 0.0f, false, 0, false, 0.5f, 0.5f, false, 0.5f, false, false, false});

    // The first four keys and the overrides only.
    BlendingOptions full;
    full.autoBlueWidth = 1.5f;
    full.blendRatio = 0.5f;
    full.isPatchBlendRatioTrackingImage = true;
    full.feather = 3;
    full.isChoices = true;
    full.choices1 = 0.1f;
    full.fgChecked = true;
    full.bgChecked = true;
    QVariantMap map = full.toVariant().toMap();
    // Six of the fourteen keys go, leaving the first four, both checks and both colours. isChoices
    // and choices1 had been true and 0.1, so reading false and 0.5 shows that these absent keys
    // give defaults.
    for (const char* key : {"isChoices_", "choices1F_", "choices2F_", "isMembrane_", "membrane1F_", "isUniformBg_"})
        map.remove(key);
    expectFields(BlendingOptions(QVariant(map)),
                 {1.5f, 0.5f, true, 3, false, 0.5f, 0.5f, false, 0.5f, false, true, true});
}

TEST(BlendingOptionsTest, MissingOverrideReadsAsAnInvalidColour)
{
    // The braces are needed: with parentheses this line would declare a function.
    const BlendingOptions o{QVariant(QVariantMap())};
    EXPECT_FALSE(o.fgOverride.current().isValid());
    EXPECT_FALSE(o.bgOverride.current().isValid());
    EXPECT_EQ(o.fgOverride.key(), QString());
}

ZeMaskRegion filled(const BlendingOptions& o)
{
    ZeMaskRegion region;
    // With the 0xab fill, a zero in the result means that fillMaskRegion wrote it. This needs
    // ZeMaskRegion to stay trivially copyable.
    std::memset(&region, 0xab, sizeof region);
    o.fillMaskRegion(region);
    return region;
}

TEST(BlendingOptionsTest, PatchRecordToTheEnginesBlendingFields)
{
    // Membrane wins when both switches are on, giving kind 3: membrane1 travels as value1, while
    // the ratio and value2 become zero. With choices alone the ratio stays 0.375 and the two
    // values carry 0.25 and 0.625.
    const struct { bool isChoices, isMembrane; int kind; float ratio, value1, value2; } rows[] = {
        {false, false, 0, 0.375f, 0.0f, 0.0f},
        {true, false, 1, 0.375f, 0.25f, 0.625f},
        {false, true, 3, 0.0f, 0.875f, 0.0f},
        {true, true, 3, 0.0f, 0.875f, 0.0f},
    };
    for (const auto& row : rows) {
        BlendingOptions o;
        o.blendRatio = 0.375f;
        o.choices1 = 0.25f;
        o.choices2 = 0.625f;
        o.membrane1 = 0.875f;
        o.isChoices = row.isChoices;
        o.isMembrane = row.isMembrane;
        EXPECT_EQ(int(o.blendKind()), row.kind);
        const ZeMaskRegion region = filled(o);
        EXPECT_EQ(region.blendKind, row.kind);
        EXPECT_EQ(region.blendRatio, row.ratio) << row.kind;
        EXPECT_EQ(region.value1, row.value1) << row.kind;
        EXPECT_EQ(region.value2, row.value2) << row.kind;
    }
}

TEST(BlendingOptionsTest, OverrideColoursTravelBlueGreenRedWhenChecked)
{
    const struct { bool fg, bg; } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& row : rows) {
        BlendingOptions o;
        o.fgChecked = row.fg;
        o.bgChecked = row.bg;
        o.fgOverride.setCurrent(QColor(1, 2, 3));
        o.bgOverride.setCurrent(QColor(4, 5, 6));
        const ZeMaskRegion r = filled(o);
        EXPECT_EQ(r.keepColourSet, row.fg ? 1 : 0);
        EXPECT_EQ(r.dropColourSet, row.bg ? 1 : 0);
        // QColor(1, 2, 3) has red 1 and blue 3, so it must arrive as the bytes 3, 2, 1. An
        // unchecked colour has to be cleared to zeros, not skipped, because the region starts out
        // full of 0xab.
        const uint8_t fg[3] = {3, 2, 1}, bg[3] = {6, 5, 4}, none[3] = {0, 0, 0};
        EXPECT_EQ(std::memcmp(r.keepColour, row.fg ? fg : none, 3), 0);
        EXPECT_EQ(std::memcmp(r.dropColour, row.bg ? bg : none, 3), 0);
    }
}

TEST(BlendingStuffTest, SavedUnderBos)
{
    BlendingStuff stuff;
    stuff.options.feather = 11;
    stuff.options.isMembrane = true;
    const QVariant saved = stuff.toVariant();
    EXPECT_EQ(saved.toMap().keys(), QStringList{"bos_"});
    EXPECT_EQ(saved.toMap().value("bos_"), stuff.options.toVariant());
    const BlendingStuff back(saved);
    EXPECT_EQ(back.options.feather, 11);
    EXPECT_TRUE(back.options.isMembrane);
    // No entry: the empty-map record.
    const BlendingStuff empty{QVariant(QVariantMap())};
    // Without bos_ the width is 0, not the 0.75 of a default record.
    EXPECT_EQ(empty.options.autoBlueWidth, 0.0f);
    EXPECT_EQ(empty.options.feather, 0);
}

}  // namespace
