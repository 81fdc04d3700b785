// A patch outlined by a closed polygon.
// Saved map: "type" 1, "GmRegion" (the patch part), "poly_" (the shape).
// Main thread only.
#ifndef ORVANE_POLYREGION_H
#define ORVANE_POLYREGION_H

#include "model/GmRegion.h"
#include "model/Polygon.h"

class PolyRegion : public GmRegion {
    Q_OBJECT
public:
    // A new patch; joins the model's patches.
    PolyRegion(GmModel* model, const QPointF& first);
    // From a saved map; the caller lists it.
    PolyRegion(GmModel* model, const QVariant& map);
    ~PolyRegion() override;

    Shape* shape() override { return &polygon_; }
    bool canPreview() const override { return true; }
    QVariant toVariant() const override;

    ov::Polygon& polygon() { return polygon_; }

private:
    ov::Polygon polygon_;
};

#endif
