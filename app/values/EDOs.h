// The four edge-detection options of the image or of one patch ("Number of
// Edges", "Edge Width Threshold", "Filter-out Texture", "Edge Contrast"),
// each a GmValue<int>, with the conversion to and from the engine's
// AnalysisOptions and the saved form kept in project files.
//
// A panel edits the shown values; commit() makes them the applied values that
// an analysis uses; stashApplied() before a submission and unstash() after
// one that did not complete restore what the last completed analysis used.
// Main thread only; the record performs no validation (the panels' controls
// hold the ranges).
#ifndef ORVANE_EDOS_H
#define ORVANE_EDOS_H

#include "values/GmValue.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include "zembra.h"

class EDOs : public QObject {
    Q_OBJECT
public:
    enum Contrast { LowContrast = 0, MediumContrast = 1, HighContrast = 2 };
    enum Texture { FineTexture = 0, MediumTexture = 1, CoarseTexture = 2 };
    static constexpr int MinWidth = 1;
    static constexpr int MaxWidth = 32;

    explicit EDOs(QObject* parent = nullptr);
    // From the saved map of toVariant(); missing or short entries read as 0.
    explicit EDOs(const QVariant& saved, QObject* parent = nullptr);

    // Copies the four fields of every value and widthInImageCoords; the
    // QObject part and the list of holders stay this record's own.
    EDOs& operator=(const EDOs& other);

    bool isChanged() const;
    bool isNotDefault() const;
    void commit();
    void stashApplied();
    void unstash();
    void revert();
    void setDefaults();

    // The applied values as the engine's analysis takes them.
    AnalysisOptions toAnalysisOptions() const;
    // Sets the four shown values (not applied, not defaults) from the engine.
    void setFromAnalysisOptions(const AnalysisOptions& options);
    // Sets the four defaults from the engine's suggestion.
    void setDefaultsFromAnalysisOptions(const AnalysisOptions& options);

    // Sensitivity 1..100 to the engine's 0..1, in single precision.
    static float sensitivityToEngine(int sensitivity);
    // The engine's 0..1 back to 1..100, rounded half away from zero.
    static int sensitivityFromEngine(float tolerance);

    // The shown width became w at working-resolution factor `resolution`:
    // remembers it in full-resolution pixels as well.
    void setShownWidth(int w, int resolution);
    // The working resolution changed: the shown width follows the width in
    // full-resolution pixels, clamped to 1..32. Returns the new shown width;
    // the panel then shows it (and calls setShownWidth when it changed).
    int adaptWidthToResolution(int oldResolution, int newResolution);

    QVariant toVariant() const;

    GmValue<int> sensitivity{50};
    GmValue<int> width{3};
    GmValue<int> texture{MediumTexture};
    GmValue<int> contrast{MediumContrast};
    // The edge width in full-resolution pixels; below 1 means not yet known.
    int widthInImageCoords = -1;
    // The four holders above in the order sensitivity, width, texture, contrast.
    const QList<GmValueB*> values;

private:
    bool anyValue(bool (GmValueB::*test)() const) const;
    void eachValue(void (GmValueB::*step)());
};

#endif
