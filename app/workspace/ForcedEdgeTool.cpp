/*
 * Builds a forced edge click by click through the hooks of PolygonTool. beginPolygon() creates the
 * ForcedEdge with the width read from the options page, polygon() hands out its polyline, and
 * finishPolygon() either applies and activates the edge or drops it when too few points remain. A
 * completed edge is let go by clearing edge_, so the next polygon starts afresh.
 */
#include "workspace/ForcedEdgeTool.h"

#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "workspace/ParameterStack.h"
#include "workspace/PatchToolTexts.h"

#include <QHBoxLayout>
#include <QSpinBox>

namespace {
// Set by the constructor so that the static currentFeatherWidth() needs no tool; turns null when
// the stack is deleted, which brings back the width of 3.
QPointer<ParameterStack> g_widthStack;
const QString FeatherWidth = QStringLiteral("Feather Width");
}

QWidget* ForcedEdgeTool::buildFeatherWidthPage(ParameterStack** stackOut)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new ParameterStack(Qt::Horizontal, 264);
    stack->setSettingsGroup(QStringLiteral("ToolOptions/ForcedEdgeTool"));
    stack->addParameter(FeatherWidth, tr("Feather Width") + QStringLiteral(": "), 2, 16, 3, tr("px"), nullptr,
                        nullptr, true);
    stack->setParameterHelp(FeatherWidth, tr("Width of feather blending across the forced edge"), QString());
    stack->grid()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack, 0);
    layout->addWidget(new QWidget, 1);
    if (stackOut)
        *stackOut = stack;
    return page;
}

ForcedEdgeTool::ForcedEdgeTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : PolygonTool(model, QStringLiteral("Forced Edge Tool"), tr("Forced Edge Tool"),
                  QIcon(QStringLiteral(":images/tool_mark_edge.png")), tr("G"), QString(), actionGroup, actionHost,
                  optionsPanel)
{
    setHelpText(forcedEdgeHelp());
    ParameterStack* stack = nullptr;
    setOptionsPage(buildFeatherWidthPage(&stack));
    g_widthStack = stack;
}

ForcedEdgeTool::~ForcedEdgeTool() = default;

QCursor ForcedEdgeTool::cursor() const
{
    return QCursor(Qt::CrossCursor);
}

int ForcedEdgeTool::targetDrawMode(ArrowTarget*) const
{
    return PaintOutline;
}

int ForcedEdgeTool::currentFeatherWidth()
{
    QSpinBox* box = g_widthStack ? g_widthStack->spinBox(FeatherWidth) : nullptr;
    return box ? box->value() : 3;
}

void ForcedEdgeTool::beginPolygon(const ImagePointF& p)
{
    // When refused, no edge is made; with edge_ null, polygon() returns null and finishPolygon()
    // does nothing.
    if (!model()->mayAddTarget())
        return;
    edge_ = new ForcedEdge(model(), p, currentFeatherWidth());
    // If the edge is deleted from elsewhere while it is being drawn, the drawing ends with it.
    connect(edge_.data(), &QObject::destroyed, this, &PolygonTool::abort);
}

ov::Polygon* ForcedEdgeTool::polygon()
{
    return edge_ ? &edge_->polyline() : nullptr;
}

void ForcedEdgeTool::finishPolygon()
{
    if (!edge_)
        return;
    edge_->polyline().dropRepeatedEndPoints();
    // Two points are the least that make an edge; a single one is removed again.
    if (edge_->polyline().points().size() <= 1) {
        abortPolygon();
        return;
    }
    ForcedEdge* edge = edge_;
    // The finished edge may be deleted at any later time, and that must not abort the polygon then
    // being drawn.
    disconnect(edge, &QObject::destroyed, this, &PolygonTool::abort);
    edge_ = nullptr;
    edge->applyToEngine();
    edge->activate();
}

void ForcedEdgeTool::abortPolygon()
{
    model()->removeForcedEdge(edge_);
}

void ForcedEdgeTool::reapplyForcedEdges(GmModel* model)
{
    // Tools can outlive the model at exit.
    if (model)
        ForcedEdge::reapplyAll(model);
}
