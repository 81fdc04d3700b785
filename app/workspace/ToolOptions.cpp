/*
 * Shows the current tool's icon, name and options page. showToolPage() adds a page to the stack
 * the first time its tool is shown and afterwards only switches to it, so the page's widgets keep
 * their state between tools.
 */
#include "workspace/ToolOptions.h"

#include "workspace/GmAction.h"
#include "workspace/GmTool.h"
#include "workspace/WorkspaceHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

ToolOptions::ToolOptions() : iconLabel_(new QLabel), pageStack_(new QStackedWidget)
{
    setObjectName(QStringLiteral("ToolOptions"));
    pageStack_->setObjectName(QStringLiteral("ToolOptionsStackedWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("ToolOptionsLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iconLabel_);
    layout->addSpacing(8);
    layout->addWidget(pageStack_);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void ToolOptions::showToolPage(GmTool* tool)
{
    QWidget* page = tool->optionsPage();
    if (page)
        page->setObjectName(QStringLiteral("ToolOptionsWidget"));
    // A tool may have no action; the null icon then clears the label, so the previous tool's icon
    // does not linger.
    const QIcon icon = tool->action() ? tool->action()->icon() : QIcon();
    iconLabel_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(iconSize_, QIcon::Normal, QIcon::Off));
    iconLabel_->setToolTip(tr("Current Tool: %1").arg(tool->displayName()));
    if (page) {
        // addWidget() makes the stack the page's parent, so the stack deletes it with itself.
        if (pageStack_->indexOf(page) < 0)
            pageStack_->addWidget(page);
        pageStack_->setCurrentWidget(page);
    }
    setWindowTitle(tool->displayName());
    if (tool->action())
        WorkspaceHooks::showActionTip(tool->action());
}
