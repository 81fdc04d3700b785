/*
 * Wraps one blending record in a single-entry map for saving and unwraps it again on loading.
 */
#include "values/BlendingStuff.h"

#include <QVariantMap>

namespace {
const char* const OptionsKey = "bos_";
}

BlendingStuff::BlendingStuff(const QVariant& saved) : options(saved.toMap().value(OptionsKey))
{
}

QVariant BlendingStuff::toVariant() const
{
    QVariantMap map;
    map.insert(OptionsKey, options.toVariant());
    return map;
}
