// "Patch Brush": a brush stroke becomes a patch of exactly the painted
// pixels. The patch holds a copy of the stroke; the stroke itself goes to the
// patch's begin-sub-session command as its selection. A stroke that paints
// nothing makes no patch. Main thread only.
#ifndef ORVANE_REGIONBRUSHTOOL_H
#define ORVANE_REGIONBRUSHTOOL_H

#include "workspace/BrushingTool.h"

class RegionBrushTool : public BrushingTool {
    Q_OBJECT
public:
    RegionBrushTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
                    ToolOptions* optionsPanel);

    // The "Active Patch or Forced Edge" preference colour.
    QColor maskColour() const override;
    QWidget* createOptionsPage() override;
    // Null without a source image (a stroke is sized from it).
    Brushing* strokeTo(const ImagePointF& p) override;
    void finishStroke() override;
    bool usesStrength() const override;
};

#endif
