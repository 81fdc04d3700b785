// Base of every tool that paints with a round brush. It owns the brush
// options all brush tools share (size 1..400 with pen pressure, strength
// 0..7, and a page stack with each brush's own page), turns presses, drags
// and releases into a stroke shape, and hands the finished stroke to its
// subclass. The brush size is the document's (BrushSettings): the size box
// writes it, and the static size functions here forward to it. Main thread
// only.
#ifndef ORVANE_BRUSHINGTOOL_H
#define ORVANE_BRUSHINGTOOL_H

#include "workspace/GmTool.h"

class Brushing;
class GmBrushing;
class ParameterStack;
class QSlider;
class QSpinBox;
class QStackedWidget;

class BrushingTool : public GmTool {
    Q_OBJECT
public:
    BrushingTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon, const QString& shortcutText,
                 const QString& tipText, QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
                 ToolOptions* optionsPanel);
    // The last brush tool destroyed deletes the shared options widget.
    ~BrushingTool() override;

    // The tool's own page for the page stack.
    virtual QWidget* createOptionsPage() = 0;
    // Starts (or restarts) the stroke in progress and returns its shape.
    virtual Brushing* strokeTo(const ImagePointF& p) = 0;
    // Ends the stroke on release or cancel; an empty stroke is discarded.
    virtual void finishStroke() = 0;
    virtual bool usesStrength() const;

    QCursor cursor() const override;
    bool usesBrushCursor() const override;
    bool isUsable() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& p) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p) override;
    void cancel() override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    // The shared options widget, built on the first call; adds this tool's
    // own page to the page stack.
    QWidget* optionsWidget();

    // In workspace pixels: BrushSettings::brushSize(), the size box's value
    // scaled by the pen pressure while a pressure stroke is active.
    static int brushSize();
    // Clamped to 1..400 (the box follows); the canvas redraws the brush outline.
    static void setBrushSize(int size);
    static int sizeToSlider(int size);
    static int sliderToSize(int position);
    static void setBrushStrengthEnabled(bool enabled);
    // The shared "Strength" (0..7) a select stroke's command is built with;
    // 0 before the options widget exists.
    static float brushStrength();
    static void setPressureActive(bool active);
    static void setPressureFactor(double factor);
    static bool pressureActive();
    static double pressureFactor();

    static QSlider* sizeSlider();
    static QSpinBox* sizeSpinBox();
    static ParameterStack* parameterStack();
    static QStackedWidget* pageStack();
    GmBrushing* stroke() const { return stroke_; }
    int pageIndex() const { return pageIndex_; }

public slots:
    void increaseBrushSizeSlot();
    void decreaseBrushSizeSlot();

signals:
    void brushSizeSliderMoved();

protected:
    // Deletes the stroke in progress without applying it.
    void dropStroke();

    GmBrushing* stroke_ = nullptr;

private slots:
    void syncBrushSizeToSlider(int size);
    void syncBrushSizeFromSlider(int position);
    void strengthChangedSlot(int) {}

private:
    void buildSharedWidget();

    int pageIndex_ = -1;
    QString sizeLabel_;
    QString strengthLabel_;
};

#endif
