// "Polygon Patch": clicks set the corners, a double-click closes the patch;
// fewer than three corners delete it. The patch under construction is a real
// patch of the model from its first point on. Main thread only.
#ifndef ORVANE_REGIONPOLYTOOL_H
#define ORVANE_REGIONPOLYTOOL_H

#include <QPointer>

#include "model/PolyRegion.h"

#include "workspace/PolygonTool.h"


class RegionPolyTool : public PolygonTool {
    Q_OBJECT
public:
    RegionPolyTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);

    int viewTabs() const override;
    bool isUsable() const override;
    int targetDrawMode(ArrowTarget* target) const override;

    void beginPolygon(const ImagePointF& p) override;
    ov::Polygon* polygon() override;
    void finishPolygon() override;
    void abortPolygon() override;

    PolyRegion* heldPatch() const { return patch_; }

private:
    // The model no longer lists the held patch (it was deleted elsewhere).
    bool heldPatchGone() const;

    QPointer<PolyRegion> patch_;
};

#endif
