// "Forced Edge Tool": clicks set the points of a forced edge, a double-click
// finishes it; the finished edge is stamped into the statuses (bit 16) and
// becomes active. A new edge takes the width of the tool's Feather Width
// page (3 without one). Main thread only.
#ifndef ORVANE_FORCEDEDGETOOL_H
#define ORVANE_FORCEDEDGETOOL_H

#include <QPointer>

#include "model/ForcedEdge.h"

#include "workspace/PolygonTool.h"

class ParameterStack;

class ForcedEdgeTool : public PolygonTool {
    Q_OBJECT
public:
    ForcedEdgeTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~ForcedEdgeTool() override;

    QCursor cursor() const override;
    int targetDrawMode(ArrowTarget* target) const override;

    void beginPolygon(const ImagePointF& p) override;
    ov::Polygon* polygon() override;
    void finishPolygon() override;
    void abortPolygon() override;

    // The value of the forced edge tool's Feather Width row, 3 without one.
    static int currentFeatherWidth();
    // Clears bit 16 everywhere and stamps every forced edge again.
    static void reapplyForcedEdges(GmModel* model);
    // A Feather Width page ("ToolOptions/ForcedEdgeTool", 2 to 16 px,
    // default 3) and its stack.
    static QWidget* buildFeatherWidthPage(ParameterStack** stack);

    ForcedEdge* edgeUnderConstruction() const { return edge_; }

private:
    QPointer<ForcedEdge> edge_;
};

#endif
