// The Hand tool: a drag scrolls the view by the pointer's movement in screen
// pixels, so the image follows the hand at every zoom. It works in every
// view tab, keeps a shown patch preview and the colour highlight, and draws
// targets as the tool it took over from (the main window selects it for a
// moment while Space is held). Main thread only.
#ifndef ORVANE_PANTOOL_H
#define ORVANE_PANTOOL_H

#include <memory>

#include "workspace/GmTool.h"

class PanTool : public GmTool {
    Q_OBJECT
public:
    PanTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~PanTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& p) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p) override;
    int viewTabs() const override;
    bool clearsPreviewOnPress() const override;
    int targetDrawMode(ArrowTarget* target) const override;
    GmTool* previousTool() const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;
    bool clearsHighlightOnSelect() const override;

    bool isGrabbing() const { return current_ == grabHand_.get(); }

signals:
    // The view scrolls by this many screen pixels.
    void tellPan(const QPoint& delta);

private:
    void setCurrent(QCursor* cursor);

    std::unique_ptr<QCursor> openHand_;
    std::unique_ptr<QCursor> grabHand_;
    QCursor* current_;
    QPoint last_;
    QPointer<GmTool> previous_;
};

#endif
