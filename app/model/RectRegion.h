// A patch outlined by a rectangle (snapped to working pixels).
// Saved map: "type" 0, "GmRegion" (the patch part), "rectangle_" (the shape).
// Main thread only.
#ifndef ORVANE_RECTREGION_H
#define ORVANE_RECTREGION_H

#include "model/GmRegion.h"
#include "model/Rectangle.h"

class RectRegion : public GmRegion {
    Q_OBJECT
public:
    // A new patch; joins the model's patches.
    RectRegion(GmModel* model, const QPointF& corner);
    // From a saved map; the caller lists it.
    RectRegion(GmModel* model, const QVariant& map);
    ~RectRegion() override;

    Shape* shape() override { return &rectangle_; }
    bool canPreview() const override { return true; }
    QVariant toVariant() const override;

    ov::Rectangle& rectangle() { return rectangle_; }

private:
    ov::Rectangle rectangle_;
};

#endif
