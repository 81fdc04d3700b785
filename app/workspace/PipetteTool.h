// A colour picker for the patch blending options: one click picks the
// colour of the working-resolution pixel under the pointer (black outside
// the image) and hands the canvas back to the tool the user came from.
// Main thread only.
#ifndef ORVANE_PIPETTETOOL_H
#define ORVANE_PIPETTETOOL_H

#include <memory>

#include "workspace/GmTool.h"

class PipetteTool : public GmTool {
    Q_OBJECT
public:
    // Shared action group and options panel; no shortcut.
    PipetteTool(GmModel* model, const QString& name, const QString& displayName);
    ~PipetteTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    // Back to the previous tool.
    void cancel() override;
    int targetDrawMode(ArrowTarget* target) const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    GmTool* returnTool() const { return previous_; }

signals:
    void pipetteToolColourSelected(const QColor& colour);
    void pipetteToolSelected(bool selected);

private:
    QPointer<GmTool> previous_;
    std::unique_ptr<QCursor> cursor_;
};

#endif
