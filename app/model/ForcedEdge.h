// A forced edge: an open polyline in image coordinates that the engine
// treats as an edge, with a feather width. The model lists it and deletes
// it. Main thread only.
//
// Its engine data: a mask (the line one working pixel wide) that stamps the
// forced-edge status, and the record Generate Mask reads. Commands copy
// both in their prepare step, so the edge may go while they run.
#ifndef ORVANE_FORCEDEDGE_H
#define ORVANE_FORCEDEDGE_H

#include <vector>

#include "model/ArrowTarget.h"
#include "model/Polygon.h"

#include "zembra.h"

class GmModel;

class ForcedEdge : public ArrowTarget {
public:
    // A new edge holding one point; joins the model's forced edges.
    ForcedEdge(GmModel* model, const QPointF& first, int width);
    // From a saved map ("poly_", "width_"); the caller lists it.
    ForcedEdge(GmModel* model, const QVariant& map);
    ~ForcedEdge() override;

    Shape* shape() override { return &polyline_; }
    GmRegion* asRegion() override { return nullptr; }
    ForcedEdge* asForcedEdge() override { return this; }
    bool isForcedEdge() const override { return true; }
    void activate() override;
    void deactivate() override;
    bool isActive() const override;
    // Marks the forced edges for re-applying when the select tool is left.
    void edited() override;
    // Stamps the edge into the new session's statuses.
    void resetForSession() override;
    QVariant toVariant() const override;

    // Drops the cached mask, so the next one is rendered at the current factor.
    void endEngineWork();
    // Submits the select command that stamps this edge.
    void applyToEngine();
    // The polyline stroked one working pixel wide (round caps and joins),
    // index 1 on, at working resolution, placed by its offset; a null image
    // when there is no source image.
    QImage maskImage();
    // The record for Generate Mask, rebuilt from the polyline: points in
    // working pixels, and the width in the engine's status-image pixels (the
    // engine widens it by the output factor, so the band is `width` image
    // pixels wide at every working resolution).
    const ZeForcedEdgeRecord& engineRecord();

    ov::Polygon& polyline() { return polyline_; }
    int width() const { return width_; }
    void setWidth(int width) { width_ = width; }

    // Clears the forced-edge status everywhere and stamps every listed
    // forced edge again; the model's edited flag is cleared.
    static void reapplyAll(GmModel* model);

private:
    ov::Polygon polyline_;
    int width_ = 0;
    std::vector<float> points_;
    ZeForcedEdgeRecord record_{nullptr, 0, 0.0f};
};

#endif
