/*
 * Offers the workspace resolutions as a checkable submenu of the Image menu and keeps it in step
 * with the combo box. A choice in the menu sets the combo's index, and the combo's change signal
 * then checks the matching action. The exchange ends there, because setChecked does not emit
 * triggered. createResolutionMenu needs imageMenu_ and viewOptions_ first and adds nothing without
 * them.
 */
#include "shell/OvMainWindow.h"

#include "workspace/ViewOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

// The submenu mirrors the view options' combo box item for item, so the
// two can be matched by index one way and by text the other.
void OvMainWindow::createResolutionMenu()
{
    if (!imageMenu_ || !viewOptions_)
        return;
    QComboBox* combo = viewOptions_->resolutionCombo();
    QMenu* menu = imageMenu_->addMenu(tr("Workspace Resolution", "[ov3]"));
    menu->setToolTip(combo->toolTip());
    menu->setWhatsThis(combo->whatsThis());
    menu->menuAction()->setWhatsThis(combo->whatsThis());
    resolutionGroup_ = new QActionGroup(this);
    for (int i = 0; i < combo->count(); ++i) {
        QAction* action = resolutionGroup_->addAction(combo->itemText(i));
        action->setCheckable(true);
        action->setEnabled(combo->isEnabled());
        action->setToolTip(combo->toolTip());
        action->setWhatsThis(combo->whatsThis());
        menu->addAction(action);
    }
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &OvMainWindow::syncResolutionMenuSlot);
    connect(resolutionGroup_, &QActionGroup::triggered, this, &OvMainWindow::syncResolutionComboSlot);
    // The connection reports later changes only, so the current choice is marked by hand. An empty
    // combo gives index -1, which checks nothing.
    syncResolutionMenuSlot(combo->currentIndex());
}

void OvMainWindow::syncResolutionMenuSlot(int index)
{
    if (!resolutionGroup_)
        return;
    const QList<QAction*> actions = resolutionGroup_->actions();
    if (index >= 0 && index < actions.size())
        actions.at(index)->setChecked(true);
}

void OvMainWindow::syncResolutionComboSlot(QAction* action)
{
    if (!viewOptions_ || !action)
        return;
    QComboBox* combo = viewOptions_->resolutionCombo();
    const int index = combo->findText(action->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}
