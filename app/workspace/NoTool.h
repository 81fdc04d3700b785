// The tool that is current when no other applies: works in every view tab,
// is always usable, and does nothing with the mouse.
#ifndef ORVANE_NOTOOL_H
#define ORVANE_NOTOOL_H

#include "workspace/GmTool.h"

class NoTool : public GmTool {
    Q_OBJECT
public:
    // Stores itself as the process-wide NoTool.
    explicit NoTool(GmModel* model, ToolOptions* optionsPanel = nullptr);
    ~NoTool() override;

    int viewTabs() const override;
    bool isUsable() const override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;
};

#endif
