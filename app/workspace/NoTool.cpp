/*
 * Sets up a tool with no icon, shortcut or action host and a blank options page, and resets the
 * left-button state whenever it becomes current or stops being so.
 */
#include "workspace/NoTool.h"

#include <QLabel>

NoTool::NoTool(GmModel* model, ToolOptions* optionsPanel)
    : GmTool(model, QStringLiteral("No Tool"), tr("No Tool"), QIcon(), QString(), QString(), nullptr, nullptr, nullptr,
             optionsPanel)
{
    setOptionsPage(new QLabel);
    setNoTool(this);
}

NoTool::~NoTool() = default;

int NoTool::viewTabs() const
{
    return 127;
}

bool NoTool::isUsable() const
{
    return true;
}

void NoTool::activate(GmTool*)
{
    leftButton().reset();
}

void NoTool::deactivate(GmTool*)
{
    leftButton().reset();
}
