#include "model/ArrowTarget.h"

#include "model/GmModel.h"
#include "options/values/AppPreferences.h"
#include "options/values/GmColor.h"

ArrowTarget::ArrowTarget() = default;

ArrowTarget::~ArrowTarget() = default;

QColor ArrowTarget::outlineColour() const
{
    const bool active = isActive();
    AppPreferences* preferences = AppPreferences::instance();
    if (!preferences)
        return active ? QColor(255, 255, 0) : QColor(128, 128, 0);
    return preferences
        ->colour(active ? AppPreferences::ActivePatchOrForcedEdge : AppPreferences::PatchOrForcedEdge)
        ->current();
}

void ArrowTarget::emitReadyIfRegion()
{
    if (GmRegion* region = const_cast<ArrowTarget*>(this)->asRegion())
        emit GmModel::instance()->activeRegionReady(region);
}
