// "Preview Cut-out": renders the cut-out inside a dragged rectangle, or
// inside a patch, without making the whole cut-out. Usable once the image is
// analysed (or under analysis) and holds Keep or Delete pixels. The preview
// rectangle is sent in whole working pixels. Its constructor makes it the
// patches' preview handler. Main thread only.
#ifndef ORVANE_TESTRENDERTOOL_H
#define ORVANE_TESTRENDERTOOL_H

#include "workspace/RectangleTool.h"

class TestRenderTool : public RectangleTool {
    Q_OBJECT
public:
    TestRenderTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~TestRenderTool() override;

    void cancel() override;
    bool isUsable() const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    void beginRectangle(const ImagePointF& p) override;
    void finishRectangle(const ImagePointF& p) override;
    ov::Rectangle* rectangle() override;

    // Submits a preview of the rectangle (image coordinates) grown to whole
    // working pixels; an empty rectangle submits nothing.
    void requestPreview(const QRectF& rect);
    void previewRegion(GmRegion* patch);
    void requestRegionPreview(GmRegion* patch);
};

#endif
