/*
 * Holds what the kinds of target share: a guarded link to the model, an outline colour picked by
 * the subclass's isActive(), and the signal sent through the model for a region.
 */
#include "model/ArrowTarget.h"

#include "model/GmModel.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"

ArrowTarget::ArrowTarget(GmModel* model) : model_(model) {}

ArrowTarget::~ArrowTarget() = default;

GmModel* ArrowTarget::model() const
{
    return model_.data();
}

QColor ArrowTarget::outlineColour() const
{
    const bool active = isActive();
    // Without a preferences object the colours are fixed: full yellow when active, half-bright
    // otherwise.
    AppPreferences* preferences = AppPreferences::instance();
    if (!preferences)
        return active ? QColor(255, 255, 0) : QColor(128, 128, 0);
    return preferences
        ->colour(active ? AppPreferences::ActivePatchOrForcedEdge : AppPreferences::PatchOrForcedEdge)
        ->current();
}

void ArrowTarget::emitReadyIfRegion()
{
    // A null region or a destroyed model means no signal.
    GmRegion* region = asRegion();
    if (region && model_)
        emit model_->activeRegionReady(region);
}
