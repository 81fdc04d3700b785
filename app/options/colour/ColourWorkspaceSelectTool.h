// The Color Sampler: a click on the image samples the working image's
// colour under the pointer and hands it, with the keyboard modifiers, to
// the colour workspace's display, which selects the colour's bin (Shift
// adds, Alt subtracts). Escape first clears a highlight. Usable without an
// image. Main thread only.
#ifndef ORVANE_COLOURWORKSPACESELECTTOOL_H
#define ORVANE_COLOURWORKSPACESELECTTOOL_H

#include <QPointer>

#include <memory>

#include "workspace/GmTool.h"

class ColourWorkspace;
class QSlider;

class ColourWorkspaceSelectTool : public GmTool {
    Q_OBJECT
public:
    // Binds itself to the workspace when one is given.
    ColourWorkspaceSelectTool(QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
                              ToolOptions* optionsPanel, ColourWorkspace* workspace);
    ~ColourWorkspaceSelectTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void cancel() override;
    bool isUsable() const override;
    GmTool* previousTool() const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;
    bool clearsHighlightOnSelect() const override;

    ColourWorkspace* workspace() const;
    // The options page's resolution slider (linked to the workspace's).
    QSlider* resolutionSlider() const { return slider_; }

signals:
    void colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers);

private:
    QWidget* makeOptionsPage();

    QPointer<ColourWorkspace> workspace_;
    QPointer<GmTool> previous_;
    std::unique_ptr<QCursor> cursor_;
    QSlider* slider_ = nullptr;
};

#endif
