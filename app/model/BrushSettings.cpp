/*
 * Keeps one shared set of brush values behind static functions. The size and strength setters
 * clamp, compare, store and only then emit, so a slot reading the value back sees the new one.
 */
#include "model/BrushSettings.h"

#include <algorithm>
#include <cmath>

BrushSettings* BrushSettings::instance()
{
    // Created on first use and not deleted, so it outlives other static objects.
    static BrushSettings* settings = new BrushSettings;
    return settings;
}

int BrushSettings::brushSize()
{
    const BrushSettings* settings = instance();
    // Rounding up keeps a light stroke visible: size 10 at factor 0.25 gives ceil(2.5) = 3, and
    // factor 0 still gives 1.
    if (settings->pressureActive_)
        return std::max(1, int(std::ceil(settings->size_ * settings->pressureFactor_)));
    return settings->size_;
}

int BrushSettings::storedBrushSize()
{
    return instance()->size_;
}

void BrushSettings::setBrushSize(int size)
{
    size = std::clamp(size, 1, 400);
    BrushSettings* settings = instance();
    if (size == settings->size_)
        return;
    settings->size_ = size;
    emit settings->brushSizeChanged(size);
}

void BrushSettings::setPressureActive(bool active)
{
    instance()->pressureActive_ = active;
}

void BrushSettings::setPressureFactor(double factor)
{
    instance()->pressureFactor_ = factor;
}

bool BrushSettings::pressureActive()
{
    return instance()->pressureActive_;
}

double BrushSettings::pressureFactor()
{
    return instance()->pressureFactor_;
}

int BrushSettings::cleanStrength()
{
    return instance()->cleanStrength_;
}

void BrushSettings::setCleanStrength(int strength)
{
    strength = std::clamp(strength, 1, 20);
    BrushSettings* settings = instance();
    if (strength == settings->cleanStrength_)
        return;
    settings->cleanStrength_ = strength;
    emit settings->cleanStrengthChanged(strength);
}
