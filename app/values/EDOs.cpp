/*
 * Holds four edge-detection options and moves them between panel, engine and project file. The
 * panel side works on the shown values, while an analysis is built from the applied ones, so an
 * edit reaches the engine only after commit. Bulk operations run over one list of pointers to the
 * four holders, calling the same virtual method on each. The edge width is also kept in
 * full-resolution pixels, so that it can be recomputed when the working resolution changes.
 */
#include "values/EDOs.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

const char* const SensitivityKey = "sensitivity_";
const char* const WidthKey = "width_";
const char* const TextureKey = "texture_";
const char* const ContrastKey = "contrast_";
const char* const WidthInImageCoordsKey = "widthInImageCoords_";

QVariantList valueToList(const GmValue<int>& v)
{
    // The position in the list is the format: valueFromList reads the entries back in this same
    // order.
    return {v.value, v.applied, v.defaultValue, v.previous};
}

// Takes the entries in order; a missing or unconvertible entry reads as 0,
// and a short list is never read past its end.
void valueFromList(GmValue<int>& v, const QVariant& saved)
{
    const QVariantList list = saved.toList();
    int fields[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < list.size(); ++i)
        fields[i] = list.at(i).toInt();
    v.value = fields[0];
    v.applied = fields[1];
    v.defaultValue = fields[2];
    v.previous = fields[3];
}

}  // namespace

// The list points at this object's own members, which is why assignment must not copy it from
// another record.
EDOs::EDOs(QObject* parent)
    : QObject(parent), values{&sensitivity, &width, &texture, &contrast}
{
}

EDOs::EDOs(const QVariant& saved, QObject* parent) : EDOs(parent)
{
    const QVariantMap map = saved.toMap();
    valueFromList(sensitivity, map.value(SensitivityKey));
    valueFromList(width, map.value(WidthKey));
    valueFromList(texture, map.value(TextureKey));
    valueFromList(contrast, map.value(ContrastKey));
    // A missing entry gives 0, which adaptWidthToResolution treats as not yet known.
    widthInImageCoords = map.value(WidthInImageCoordsKey, 0).toInt();
}

EDOs& EDOs::operator=(const EDOs& other)
{
    sensitivity = other.sensitivity;
    width = other.width;
    texture = other.texture;
    contrast = other.contrast;
    widthInImageCoords = other.widthInImageCoords;
    return *this;
}

bool EDOs::anyValue(bool (GmValueB::*test)() const) const
{
    // Stops at the first holder that passes the test.
    for (const GmValueB* v : values)
        if ((v->*test)())
            return true;
    return false;
}

void EDOs::eachValue(void (GmValueB::*step)())
{
    for (GmValueB* v : values)
        (v->*step)();
}

bool EDOs::isChanged() const { return anyValue(&GmValueB::isChanged); }
bool EDOs::isNotDefault() const { return anyValue(&GmValueB::isNotDefault); }
void EDOs::commit() { eachValue(&GmValueB::commit); }
// Must run before commit. With 50 applied and 60 shown, stash keeps 50, commit applies 60, and
// unstash brings 50 back while 60 stays shown; after a commit, stash would keep 60 and the 50
// would be lost.
void EDOs::stashApplied() { eachValue(&GmValueB::stash); }
void EDOs::unstash() { eachValue(&GmValueB::unstash); }
void EDOs::revert() { eachValue(&GmValueB::revert); }
void EDOs::setDefaults() { eachValue(&GmValueB::setDefault); }

float EDOs::sensitivityToEngine(int s)
{
    // The multiplier is 1/99 as a float, so 1 gives 0.0 and 100 gives 1.0.
    return float(s - 1) * 0.01010101f;
}

int EDOs::sensitivityFromEngine(float tolerance)
{
    // Inverse of sensitivityToEngine: 0.0 gives 1, 1.0 gives 100, and 0.5 gives 50.5, which rounds
    // to 51.
    const float s = tolerance * 99.0f + 1.0f;
    // The engine's suggestion lies in 0..1; anything the int cannot hold is
    // pinned rather than converted undefined.
    if (std::isnan(s))
        return 1;
    if (s >= 2.0e9f)
        return 2000000000;
    if (s <= -2.0e9f)
        return -2000000000;
    return qRound(s);
}

AnalysisOptions EDOs::toAnalysisOptions() const
{
    AnalysisOptions options;
    options.tolerance = sensitivityToEngine(sensitivity.applied);
    options.edgeWidth = width.applied;
    // Only the low byte fits the engine's field, so the mask makes the narrowing explicit.
    options.contrast = uint8_t(contrast.applied & 0xff);
    options.texture = uint8_t(texture.applied & 0xff);
    return options;
}

void EDOs::setFromAnalysisOptions(const AnalysisOptions& options)
{
    // Only the shown value moves, so isChanged reports a difference from the applied value until
    // commit or revert.
    sensitivity.value = sensitivityFromEngine(options.tolerance);
    width.value = options.edgeWidth;
    contrast.value = options.contrast;
    texture.value = options.texture;
}

void EDOs::setDefaultsFromAnalysisOptions(const AnalysisOptions& options)
{
    sensitivity.defaultValue = sensitivityFromEngine(options.tolerance);
    width.defaultValue = options.edgeWidth;
    contrast.defaultValue = options.contrast;
    texture.defaultValue = options.texture;
}

void EDOs::setShownWidth(int w, int resolution)
{
    width.value = w;
    widthInImageCoords = w * resolution;
}

int EDOs::adaptWidthToResolution(int oldResolution, int newResolution)
{
    // With no full-resolution width known, it is derived from the applied width, not the shown
    // one.
    if (widthInImageCoords < 1)
        widthInImageCoords = width.applied * oldResolution;
    // The division truncates: 12 full-resolution pixels give 3 at factor 4, and 1 at factor 8. A
    // factor of 0 or less gives the maximum and avoids dividing by zero.
    const int w = newResolution > 0 ? widthInImageCoords / newResolution : MaxWidth;
    width.value = qBound(MinWidth, w, MaxWidth);
    return width.value;
}

QVariant EDOs::toVariant() const
{
    QVariantMap map;
    map.insert(SensitivityKey, valueToList(sensitivity));
    map.insert(WidthKey, valueToList(width));
    map.insert(TextureKey, valueToList(texture));
    map.insert(ContrastKey, valueToList(contrast));
    map.insert(WidthInImageCoordsKey, widthInImageCoords);
    return map;
}
