// The blending settings of the image or of one patch: blend-mask width, the
// Feather/Smart ratio, the two complex blending methods with their values and
// the foreground and background override colours. Panels and commands read
// and write the fields directly. Main thread only: the generate-mask command
// copies what it needs while it is built and prepared.
//
// Saved form: a map with all fourteen keys ("autoBlueWidthF_", ...). Equal
// records give equal maps, so a patch preview can tell whether it was made
// with the current settings.
#ifndef ORVANE_BLENDINGOPTIONS_H
#define ORVANE_BLENDINGOPTIONS_H

#include "values/GmColor.h"

#include <QCoreApplication>
#include <QVariant>
#include <QVariantMap>

#include "zembra.h"

class BlendingOptions {
    Q_DECLARE_TR_FUNCTIONS(BlendingOptions)
public:
    BlendingOptions();
    // Reads a saved map; a variant without a map reads as the empty map.
    // autoBlueWidth, blendRatio, feather and the flags without defaults read
    // missing keys as 0 / false; the complex-blending fields keep their defaults.
    explicit BlendingOptions(const QVariant& saved);
    BlendingOptions(const BlendingOptions&) = delete;
    BlendingOptions& operator=(const BlendingOptions&) = delete;

    QVariant toVariant() const;

    // The engine's blending kind: ZE_BLEND_MEMBRANE with Complex Edge
    // Blending on, else ZE_BLEND_CHOICES with Complex Hair Blending on, else
    // ZE_BLEND_PLAIN.
    ZeBlendKind blendKind() const;
    // Fills the blending fields of a patch's engine record (kind, ratio, the
    // kind's values and the override flags and colours); the selection and the
    // active flag are the caller's.
    void fillMaskRegion(ZeMaskRegion& region) const;

    float autoBlueWidth = 0.75f;  // blend band width; only the image record's reaches the cut-out
    float blendRatio = 0.2f;      // 1.0 all Feather, 0.0 all Smart
    bool isPatchBlendRatioTrackingImage = false;
    int feather = 5;              // saved and restored only
    bool isChoices = false;       // Complex Hair Blending
    float choices1 = 0.5f;        // keep-palette size
    float choices2 = 0.5f;        // delete-palette size
    bool isMembrane = false;      // Complex Edge Blending
    float membrane1 = 0.5f;       // edge smoothness
    bool isUniformBg = false;     // saved and restored only
    bool fgChecked = false;
    GmColor fgOverride;
    bool bgChecked = false;
    GmColor bgOverride;  // declared last: destroyed before fgOverride

private:
    explicit BlendingOptions(const QVariantMap& map);
};

#endif
