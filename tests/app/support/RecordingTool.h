// A tool with the framework's defaults that records what reaches it.
#ifndef ORVANE_RECORDINGTOOL_H
#define ORVANE_RECORDINGTOOL_H

#include "model/GmModel.h"
#include "workspace/GmTool.h"

#include <QMouseEvent>
#include <QStringList>

// Stands in for a real tool where a test needs to see which calls arrived and in what order. Only
// the overridden methods below leave a trace.
class RecordingTool : public GmTool {
public:
    explicit RecordingTool(const QString& name, int tabs = 2, const QString& tip = QString())
        : GmTool(GmModel::instance(), name, name, QIcon(), QString(), tip, nullptr, nullptr, nullptr, nullptr), tabs_(tabs)
    {
    }
    // The event is ignored, so button and modifiers are not recorded.
    void mousePress(QMouseEvent*, const ImagePointF& p) override { record(QStringLiteral("press"), p); }
    void mouseMove(QMouseEvent*, const ImagePointF& p) override { record(QStringLiteral("move"), p); }
    void mouseRelease(QMouseEvent*, const ImagePointF& p) override { record(QStringLiteral("release"), p); }
    void activate(GmTool*) override { calls.append(QStringLiteral("activate")); }
    void deactivate(GmTool*) override { calls.append(QStringLiteral("deactivate")); }
    int viewTabs() const override { return tabs_; }

    // Names in arrival order, repeats kept. activate and deactivate append here directly, leaving
    // lastPoint alone.
    QStringList calls;
    // Stays (0, 0) until the first mouse call.
    QPointF lastPoint;

private:
    void record(const QString& what, const QPointF& p)
    {
        calls.append(what);
        lastPoint = p;
    }
    int tabs_;
};

#endif
