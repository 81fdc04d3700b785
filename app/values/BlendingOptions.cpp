/*
 * Converts blending settings between their fields, a saved map and the engine's mask-region
 * record. toVariant writes the fields under fixed keys and the map constructor reads the same keys
 * back, so the two must change together. blendKind reduces the two method flags to one engine
 * kind, and fillMaskRegion builds on it to decide which ratio and values the engine receives.
 * Nothing is cached: fillMaskRegion uses the fields as they stand when it is called.
 */
#include "values/BlendingOptions.h"

namespace {

// These strings are the saved format: after renaming one, maps saved earlier read as if that entry
// were missing.
const char* const AutoBlueWidthKey = "autoBlueWidthF_";
const char* const BlendRatioKey = "blendRatioF_";
const char* const TrackingKey = "isPatchBlendRatioTrackingImage_";
const char* const FeatherKey = "feather_";
const char* const IsChoicesKey = "isChoices_";
const char* const Choices1Key = "choices1F_";
const char* const Choices2Key = "choices2F_";
const char* const IsMembraneKey = "isMembrane_";
const char* const Membrane1Key = "membrane1F_";
const char* const IsUniformBgKey = "isUniformBg_";
const char* const FgCheckedKey = "fgChecked_";
const char* const FgOverrideKey = "fgOverride_";
const char* const BgCheckedKey = "bgChecked_";
const char* const BgOverrideKey = "bgOverride_";

// Leaves the field untouched when the key is absent, so the default from the class definition
// survives.
void readIfPresent(const QVariantMap& map, const char* key, bool& field)
{
    if (map.contains(key))
        field = map.value(key).toBool();
}

void readIfPresent(const QVariantMap& map, const char* key, float& field)
{
    if (map.contains(key))
        field = float(map.value(key).toDouble());
}

// Blue, green, red as the engine's record keeps them.
void storeColour(uint8_t out[3], const QColor& colour)
{
    out[0] = uint8_t(colour.blue());
    out[1] = uint8_t(colour.green());
    out[2] = uint8_t(colour.red());
}

}  // namespace

// Both colours are built unpersisted, so they neither read nor write the settings store.
BlendingOptions::BlendingOptions()
    : fgOverride(Qt::white, "Foreground Override", tr("Foreground Override"), false),
      bgOverride(Qt::black, "Background Override", tr("Background Override"), false)
{
}

BlendingOptions::BlendingOptions(const QVariant& saved) : BlendingOptions(saved.toMap())
{
}

// The initialisers here replace the in-class defaults even when a key is absent: an empty map
// gives blendRatio 0.0 instead of 0.2 and feather 0 instead of 5.
BlendingOptions::BlendingOptions(const QVariantMap& map)
    : autoBlueWidth(float(map.value(AutoBlueWidthKey).toDouble())),
      blendRatio(float(map.value(BlendRatioKey).toDouble())),
      isPatchBlendRatioTrackingImage(map.value(TrackingKey).toBool()),
      feather(map.value(FeatherKey).toInt()),
      fgChecked(map.value(FgCheckedKey).toBool()),
      fgOverride(map.value(FgOverrideKey)),
      bgChecked(map.value(BgCheckedKey).toBool()),
      bgOverride(map.value(BgOverrideKey))
{
    readIfPresent(map, IsChoicesKey, isChoices);
    readIfPresent(map, Choices1Key, choices1);
    readIfPresent(map, Choices2Key, choices2);
    readIfPresent(map, IsMembraneKey, isMembrane);
    readIfPresent(map, Membrane1Key, membrane1);
    readIfPresent(map, IsUniformBgKey, isUniformBg);
}

QVariant BlendingOptions::toVariant() const
{
    QVariantMap map;
    map.insert(AutoBlueWidthKey, autoBlueWidth);
    map.insert(BlendRatioKey, blendRatio);
    map.insert(TrackingKey, isPatchBlendRatioTrackingImage);
    map.insert(FeatherKey, feather);
    map.insert(IsChoicesKey, isChoices);
    map.insert(Choices1Key, choices1);
    map.insert(Choices2Key, choices2);
    map.insert(IsMembraneKey, isMembrane);
    map.insert(Membrane1Key, membrane1);
    map.insert(IsUniformBgKey, isUniformBg);
    map.insert(FgCheckedKey, fgChecked);
    map.insert(FgOverrideKey, fgOverride.toVariant());
    map.insert(BgCheckedKey, bgChecked);
    map.insert(BgOverrideKey, bgOverride.toVariant());
    return map;
}

ZeBlendKind BlendingOptions::blendKind() const
{
    if (isMembrane)
        return ZE_BLEND_MEMBRANE;
    return isChoices ? ZE_BLEND_CHOICES : ZE_BLEND_PLAIN;
}

void BlendingOptions::fillMaskRegion(ZeMaskRegion& region) const
{
    const ZeBlendKind kind = blendKind();
    region.blendKind = uint8_t(kind);
    // The hair matting hands the pixels it cannot trust to the plain pass,
    // which must then blend them as the same patch without hair would.
    region.blendRatio = kind == ZE_BLEND_PLAIN || kind == ZE_BLEND_CHOICES ? blendRatio : 0.0f;
    // Slots the kind does not use are zeroed so that no stale value stays in the caller's record.
    // With default fields, choices gives 0.5 and 0.5, membrane 0.5 and 0, plain 0 and 0.
    region.value1 = kind == ZE_BLEND_CHOICES ? choices1 : kind == ZE_BLEND_MEMBRANE ? membrane1 : 0.0f;
    region.value2 = kind == ZE_BLEND_CHOICES ? choices2 : 0.0f;
    region.keepColourSet = fgChecked ? 1 : 0;
    region.dropColourSet = bgChecked ? 1 : 0;
    // An unchecked override sends black whatever colour it holds.
    storeColour(region.keepColour, fgChecked ? fgOverride.current() : QColor(0, 0, 0));
    storeColour(region.dropColour, bgChecked ? bgOverride.current() : QColor(0, 0, 0));
}
