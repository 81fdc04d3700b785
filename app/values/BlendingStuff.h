// The holder of one blending record: the document model keeps one for the
// image (saved under "imageBlendage_") and every patch one of its own
// ("blendage_"). Saved form: {"bos_": the record's map}. Main thread only.
#ifndef ORVANE_BLENDINGSTUFF_H
#define ORVANE_BLENDINGSTUFF_H

#include "values/BlendingOptions.h"

#include <QVariant>

class BlendingStuff {
public:
    BlendingStuff() = default;
    // Reads the record from the map's "bos_" entry (an empty record when it
    // is missing).
    explicit BlendingStuff(const QVariant& saved);
    virtual ~BlendingStuff() = default;
    BlendingStuff(const BlendingStuff&) = delete;
    BlendingStuff& operator=(const BlendingStuff&) = delete;

    QVariant toVariant() const;

    BlendingOptions options;
};

#endif
