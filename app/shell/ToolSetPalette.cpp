// ToolSet: the tool palette's buttons, in the order the user meets them
// (brushes, tool groups, single tools, view tools, then the commands).
//
// Tools are found by class name, so a tool that is not built leaves its
// button out without moving the others.
#include "shell/ToolSet.h"

#include "shell/ActionTable.h"
#include "shell/ToolSetWindow.h"

#include "model/GmModel.h"
#include "options/BackgroundPicker.h"
#include "product/AppIdentity.h"
#include "shell/TipWindow.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmTool.h"
#include "workspace/ToolPalette.h"
#include "workspace/ToolPaletteButton.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>

// Until createToolPalette() has made the picker, callers get plain white, so asking early is
// allowed.
QBrush ToolSet::backgroundBrush() const
{
    return backgroundPicker_ ? backgroundPicker_->brush(0) : QBrush(Qt::white);
}

// Compares the exact class name, upper and lower case included: a tool whose own meta-object names
// a subclass does not match its base's name. The first match in tools_ wins.
GmTool* ToolSet::toolOfClass(const char* className) const
{
    for (GmTool* tool : tools_) {
        if (qstrcmp(tool->metaObject()->className(), className) == 0)
            return tool;
    }
    return nullptr;
}

// Needs tools_ already filled and the action table's actions made, because each button is built
// from an action looked up here. The order of the calls is the order of the buttons, and both
// helpers called at the end need toolPalette_ to exist.
void ToolSet::createToolPalette()
{
    toolPalette_ = new ToolPalette(window_->toolSetWidget(), window_->actionTable()->windowMenu(), tr("F5", "[ov3]"));
    // A tool absent from tools_ gives a null action, which is passed on to the palette call as it
    // is.
    auto actionOf = [this](const char* className) -> QAction* {
        GmTool* tool = toolOfClass(className);
        return tool ? tool->action() : nullptr;
    };

    toolPalette_->setHeaderLink(QStringLiteral(":images/maker_logo.png"), QStringLiteral(":images/maker_logo_lit.png"),
                                tr("Go To %1 Homepage", "[ov3]").arg(makerShortName()), makerWebRoot());

    // These strings must equal the tools' class names: renaming a class without its entry here
    // makes the lookup return null.
    for (const char* brush : {"KeepExactTool", "DeleteExactTool", "KeepLocalTool", "DeleteLocalTool", "KeepGlobalTool",
                              "DeleteGlobalTool"})
        toolPalette_->addToolButton(actionOf(brush));
    toolPalette_->addToolGroupButton(
        {actionOf("EraseExactTool"), actionOf("EraseLocalTool"), actionOf("EraseGlobalTool")});
    toolPalette_->addToolGroupButton(
        {actionOf("ComplexExactTool"), actionOf("ComplexLocalTool"), actionOf("ComplexGlobalTool")});
    toolPalette_->addToolGroupButton(
        {actionOf("RegionRectTool"), actionOf("RegionPolyTool"), actionOf("RegionBrushTool")});
    for (const char* tool : {"ForcedEdgeTool", "ColourWorkspaceSelectTool", "TestRenderTool", "CleanTool", "ArrowTool"})
        toolPalette_->addToolButton(actionOf(tool));
    // Pan is paired with the fit-on-screen command and Zoom with the actual-pixels command.
    toolPalette_->addToolButtonWithWidget(actionOf("PanTool"), window_->action(MainWindowActionIds::FitOnScreenAction));
    toolPalette_->addToolButtonWithWidget(actionOf("ZoomTool"), window_->action(MainWindowActionIds::ActualPixelsAction));
    toolPalette_->addSeparator();

    // The background picker; a new background repaints the canvas.
    backgroundPicker_ = new BackgroundPicker;
    toolPalette_->addWidget(backgroundPicker_, 2, 2, Qt::AlignCenter);
    // The empty QOverload picks the slot's overload without parameters, so the canvas is marked
    // dirty whatever brush was chosen.
    connect(backgroundPicker_, &BackgroundPicker::activeBrushChanged, model_,
            QOverload<>::of(&GmModel::signalDirtyImageSlot));
    toolPalette_->addSeparator();

    toolPalette_->addToolButton(window_->action(MainWindowActionIds::CreateCutoutAction), 2);
    addColourWorkspaceButton();
    addScreenModeButtons();
}

// A palette button for the colour workspace's show/hide action.
void ToolSet::addColourWorkspaceButton()
{
    // Without that sub-window neither the button nor its closing separator is added, so no empty
    // section is left behind.
    GmSubWindow* colour = window_->subWindowNamed(QStringLiteral("Color Workspace"));
    if (!colour)
        return;
    QAction* toggle = colour->toggleAction();
    // A separate action lets the palette show its own icon. Text, tips and checkable state are
    // copied once here; only the checked state follows the toggle afterwards.
    auto* button = new QAction(QIcon(QStringLiteral(":images/palette.png")), toggle->text(), window_->toolSetWidget());
    button->setCheckable(toggle->isCheckable());
    button->setChecked(toggle->isChecked());
    button->setToolTip(colour->toolTip());
    QString whatsThis = colour->whatsThis();
    // Works on the local copy, so the sub-window's own help text keeps its wording.
    insertShortcutIntoTip(whatsThis, toggle->shortcut());
    button->setWhatsThis(whatsThis);
    // A click triggers the real toggle, and the toggle's new state comes back through
    // setChecked(). That emits toggled() but not triggered(), so the two connections cannot loop.
    connect(button, &QAction::triggered, toggle, &QAction::trigger);
    connect(toggle, &QAction::toggled, button, &QAction::setChecked);
    toolPalette_->addToolButton(button, 2);
    toolPalette_->addSeparator();
}

// One button per screen mode, in a row two columns wide.
void ToolSet::addScreenModeButtons()
{
    QActionGroup* modeGroup = window_->actionTable()->screenModeGroup();
    if (!modeGroup)
        return;
    const QList<QAction*> modes = modeGroup->actions();
    const char* icons[] = {":images/scrn-mode-nrml-13x12.png", ":images/scrn-mode-full-menu-13x12.png",
                           ":images/scrn-mode-full-13x12.png"};
    // The three buttons share the shortcut of the one action that toggles the screen mode; it is
    // shown in each tool tip.
    const QAction* toggleMode = window_->action(MainWindowActionIds::ToggleScreenModeAction);
    const QString shortcut = toggleMode ? toggleMode->shortcut().toString(QKeySequence::NativeText) : QString();

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("screenModeButtons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The group does not own its buttons; as a child of the row it goes away with it.
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    // The icons are matched to the modes by position, so both orders must agree. The limit of 3 is
    // the length of icons: a fourth mode would get no button instead of reading past the array.
    for (int i = 0; i < modes.size() && i < 3; ++i) {
        QAction* mode = modes[i];
        const QPixmap image{QLatin1String(icons[i])};
        auto* button = new ToolPaletteButton;
        button->setCheckable(true);
        button->setAutoRaise(true);
        // Clicking a mode leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(image));
        // Adds a small margin around the picture: a 13 by 12 image gets an icon size of 16 by 16.
        button->setIconSize(image.size() + QSize(3, 4));
        button->setChecked(mode->isChecked());
        button->setToolTip(mode->toolTip() + QStringLiteral(" (") + shortcut + QLatin1Char(')'));
        button->setWhatsThis(mode->whatsThis());
        // As with the colour workspace, clicked() comes from the user only, so the setChecked()
        // below brings the button into step without triggering the mode again.
        connect(button, &QAbstractButton::clicked, mode, &QAction::trigger);
        connect(mode, &QAction::toggled, button, &QAbstractButton::setChecked);
        group->addButton(button);
        layout->addWidget(button);
    }
    toolPalette_->addWidget(row, 1, 2, Qt::AlignCenter);
}
