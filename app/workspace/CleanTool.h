// Fills small holes of one mask kind with a click: the status under the
// clicked pixel says which kind, the strength (1..20) how large a hole may
// be. Main thread only.
#ifndef ORVANE_CLEANTOOL_H
#define ORVANE_CLEANTOOL_H

#include "workspace/GmTool.h"

class ParameterStack;

class CleanTool : public GmTool {
    Q_OBJECT
public:
    explicit CleanTool(GmModel* model, QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr, QWidget* unused = nullptr,
                       ToolOptions* optionsPanel = nullptr);
    ~CleanTool() override;

    QCursor cursor() const override;
    // Left button inside the image: a despeckle of the kind under the point.
    // A pixel of no kind (or no status image) does nothing.
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    // The page's "Strength": the document's BrushSettings::cleanStrength(),
    // which the page writes (3 at start).
    static int strength();
    // Clamped to 1..20 (the page follows).
    static void setStrength(int strength);
    // The page's parameters.
    ParameterStack* parameterStack() const { return stack_; }

private:
    QString strengthLabel_;
    ParameterStack* stack_ = nullptr;
};

#endif
