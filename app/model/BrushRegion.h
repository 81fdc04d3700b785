// A patch outlined by a finished brush stroke (it does not outlive its session).
// Saved map: "type" 2, "GmRegion" (the patch part), "brushing_" (the shape).
// Main thread only.
#ifndef ORVANE_BRUSHREGION_H
#define ORVANE_BRUSHREGION_H

#include "model/GmRegion.h"
#include "model/Brushing.h"

class BrushRegion : public GmRegion {
    Q_OBJECT
public:
    // A new patch; joins the model's patches.
    BrushRegion(GmModel* model, const Brushing& stroke);
    // From a saved map; the caller lists it.
    BrushRegion(GmModel* model, const QVariant& map);
    ~BrushRegion() override;

    Shape* shape() override { return &brushing_; }
    bool isBrushRegion() const override { return true; }
    bool canPreview() const override { return true; }
    QVariant toVariant() const override;

    Brushing& brushing() { return brushing_; }

private:
    Brushing brushing_;
};

#endif
