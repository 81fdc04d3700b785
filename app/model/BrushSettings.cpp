#include "model/BrushSettings.h"

#include <algorithm>
#include <cmath>

namespace {

int g_size = 10;
bool g_pressureActive = false;
double g_pressureFactor = 1.0;
int g_cleanStrength = 3;

}  // namespace

BrushSettings* BrushSettings::instance()
{
    static BrushSettings* settings = new BrushSettings;
    return settings;
}

int BrushSettings::brushSize()
{
    if (g_pressureActive)
        return std::max(1, int(std::ceil(g_size * g_pressureFactor)));
    return g_size;
}

int BrushSettings::storedBrushSize()
{
    return g_size;
}

void BrushSettings::setBrushSize(int size)
{
    size = std::clamp(size, 1, 400);
    if (size == g_size)
        return;
    g_size = size;
    emit instance()->brushSizeChanged(size);
}

void BrushSettings::setPressureActive(bool active)
{
    g_pressureActive = active;
}

void BrushSettings::setPressureFactor(double factor)
{
    g_pressureFactor = factor;
}

bool BrushSettings::pressureActive()
{
    return g_pressureActive;
}

double BrushSettings::pressureFactor()
{
    return g_pressureFactor;
}

int BrushSettings::cleanStrength()
{
    return g_cleanStrength;
}

void BrushSettings::setCleanStrength(int strength)
{
    strength = std::clamp(strength, 1, 20);
    if (strength == g_cleanStrength)
        return;
    g_cleanStrength = strength;
    emit instance()->cleanStrengthChanged(strength);
}
