// The Zoom tool: a click zooms in one step, an Alt-click out, a drag zooms to
// the dragged box. Its cursor is its mode (in, out with Alt, or unavailable
// when the navigator can zoom no further that way). Like the Hand tool it
// works in every view tab and draws targets as the tool it took over from.
// Main thread only.
#ifndef ORVANE_ZOOMTOOL_H
#define ORVANE_ZOOMTOOL_H

#include <memory>

#include "workspace/RectangleTool.h"

class ZoomTool : public RectangleTool {
    Q_OBJECT
public:
    ZoomTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~ZoomTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& p) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p) override;
    void cancel() override;
    void keyEvent(QKeyEvent* event) override;
    int viewTabs() const override;
    bool clearsPreviewOnPress() const override;
    int targetDrawMode(ArrowTarget* target) const override;
    GmTool* previousTool() const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;
    bool clearsHighlightOnSelect() const override;

    void beginRectangle(const ImagePointF& p) override;
    void finishRectangle(const ImagePointF& p) override;
    ov::Rectangle* rectangle() override;

    void setCursor(QCursor* cursor);
    void updateCursorForModifiers(Qt::KeyboardModifiers modifiers);
    bool showsZoomIn() const { return current_ == zoomIn_.get(); }
    bool showsZoomOut() const { return current_ == zoomOut_.get(); }
    bool showsUnavailable() const { return current_ == unavailable_.get(); }
    int sliderValue() const { return sliderValue_; }

signals:
    void zoomToRectSignal(const ImageRectF& rect);
    void zoomInSignal();
    void zoomOutSignal();
    void actualPixelsSignal();
    void fitScreenSignal();
    void zoomSliderChanged(int value);

public slots:
    void zoomInEnabledSlot(bool enabled);
    void zoomOutEnabledSlot(bool enabled);
    void setZoomSliderValue(int value);

private:
    QWidget* buildOptionsPage();

    QPointer<GmTool> previous_;
    std::unique_ptr<QCursor> zoomIn_;
    std::unique_ptr<QCursor> zoomOut_;
    std::unique_ptr<QCursor> unavailable_;
    QCursor* current_;
    bool zoomInEnabled_ = true;
    bool zoomOutEnabled_ = true;
    int sliderValue_ = 0;
};

#endif
