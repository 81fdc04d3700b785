// "Rectangle Patch": a drag makes a rectangle patch; a drag of zero width or
// height deletes it again. The new patch begins its engine sub-session and
// is announced with userCreatedRegion. Main thread only.
#ifndef ORVANE_REGIONRECTTOOL_H
#define ORVANE_REGIONRECTTOOL_H

#include <QPointer>

#include "model/RectRegion.h"

#include "workspace/RectangleTool.h"


class RegionRectTool : public RectangleTool {
    Q_OBJECT
public:
    RegionRectTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);

    void cancel() override;
    int viewTabs() const override;
    bool isUsable() const override;
    int targetDrawMode(ArrowTarget* target) const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    void beginRectangle(const ImagePointF& p) override;
    void finishRectangle(const ImagePointF& p) override;
    ov::Rectangle* rectangle() override;

    RectRegion* heldPatch() const { return patch_; }

private:
    void discardHeldPatch();

    QPointer<RectRegion> patch_;
};

#endif
