// The sizes the painting tools share with the document: the one brush size
// (the brush tools' size box writes it; strokes, the canvas outline and the
// model read it) and the clean tool's strength (the clean command takes it
// as an argument). Opening an image sizes both to it, a change of
// resolution scales the brush. They live with the document so that neither
// the model nor its commands reach up into a tool. Main thread only.
#ifndef ORVANE_BRUSHSETTINGS_H
#define ORVANE_BRUSHSETTINGS_H

#include <QObject>

class BrushSettings : public QObject {
    Q_OBJECT
public:
    // Holds the values and carries their change signals; the static
    // functions below read and write this one object.
    static BrushSettings* instance();

    // In workspace pixels: the stored size scaled by the pen pressure while a
    // pressure stroke is active (at least 1).
    static int brushSize();
    // 1..400, 10 at start.
    static int storedBrushSize();
    // Clamped to 1..400; emits brushSizeChanged when the size changes.
    static void setBrushSize(int size);
    static void setPressureActive(bool active);
    static void setPressureFactor(double factor);
    static bool pressureActive();
    static double pressureFactor();

    // 1..20, 3 at start.
    static int cleanStrength();
    // Clamped to 1..20; emits cleanStrengthChanged when it changes.
    static void setCleanStrength(int strength);

signals:
    void brushSizeChanged(int size);
    // The canvases redraw the brush outline (a size was set, changed or not).
    void requestOutlineRedraw();
    void cleanStrengthChanged(int strength);

private:
    BrushSettings() = default;

    int size_ = 10;
    bool pressureActive_ = false;
    double pressureFactor_ = 1.0;
    int cleanStrength_ = 3;
};

#endif
