/*
 * Keeps one tool current for the whole process and switches between tools. A switch normally
 * starts at a tool's action, either clicked or triggered by installSlot(), and runs through
 * selectToolSlot(), which deactivates the old tool, records the new one, shows its options page
 * and activates it. Changes of the image, selection, thread state or view tab arrive at
 * setEnabledSlot(), which refreshes the action and moves an unusable current tool to a fallback.
 * All tools share g_tools, whose panel and action group are made on first use and go with the last
 * tool.
 */
#include "workspace/GmTool.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "workspace/GmAction.h"
#include "workspace/ImageView.h"
#include "workspace/ToolOptions.h"
#include "workspace/WorkspaceHooks.h"

#include <QActionGroup>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

namespace {

// The window's tools: the current one, the select and fall-back tools,
// how many exist, and the options panel and action group they share.
struct Tools {
    GmTool* current = nullptr;
    GmTool* select = nullptr;
    GmTool* none = nullptr;
    int live = 0;
    QPointer<ToolOptions> sharedPanel;
    // Weak because the group is a child of the main window, which may delete it before the last
    // tool goes.
    QPointer<QActionGroup> sharedGroup;
};
Tools g_tools;

}  // namespace

// Follows the left button alone. A press, two moves and a release take state through 1, 2, 2, 0
// and previous through 0, 1, 2, 2, so on release previous tells a drag (2) from a plain click (1).
void GmTool::LeftButtonState::update(const QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton) {
            previous = state;
            state = 1;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) {
            previous = state;
            state = 0;
        }
        break;
    case QEvent::MouseMove:
        // A move with the button held counts only after a press seen here. After cancel() has
        // reset the state, the rest of that drag is ignored until the next press.
        if ((event->buttons() & Qt::LeftButton) && state != 0) {
            previous = state;
            state = 2;
        }
        break;
    default:
        break;
    }
}

GmTool::GmTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon, const QString& shortcutText,
               const QString& tipText, QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
               ToolOptions* optionsPanel)
    : QObject(nullptr), model_(model), name_(name), displayName_(displayName),
      optionsPanel_(optionsPanel ? optionsPanel : sharedOptionsPanel())
{
    ++g_tools.live;
    QActionGroup* group = actionGroup ? actionGroup : sharedActionGroup();
    // The group as parent both owns the action and takes it in as a member, which makes the tools
    // exclude each other.
    action_ = new GmAction(icon, displayName, group);
    if (!shortcutText.isEmpty())
        setShortcutWithTip(action_, QKeySequence(shortcutText, QKeySequence::NativeText));
    action_->setCheckable(true);
    setHelpText(tipText);
    if (actionHost)
        actionHost->addAction(action_);
    if (qobject_cast<QToolBar*>(toolBarOrButton) || qobject_cast<QPushButton*>(toolBarOrButton))
        toolBarOrButton->addAction(action_);

    // Connected to triggered, so the setChecked() call in selectToolSlot() does not select the
    // tool a second time.
    connect(action_, &QAction::triggered, this, &GmTool::selectToolSlot);
    // Whatever a subclass's isUsable() may depend on has to lead to setEnabledSlot(), or the
    // action would keep an outdated state.
    connect(model, &GmModel::tellImageChanged, this, &GmTool::setEnabledSlot);
    connect(model, &GmModel::activeRegionChanged, this, &GmTool::setEnabledSlot);
    connect(model, &GmModel::smegChanged, this, &GmTool::setEnabledSlot);
    // The thread and the view are followed only if they exist by now, so they have to be created
    // before the tools.
    if (ZembraThread* thread = ZembraThread::instance())
        connect(thread, &ZembraThread::stateChanged, this, &GmTool::setEnabledSlot);
    if (ImageView* view = ImageView::instance())
        connect(view, &ImageView::viewTabChanged, this, &GmTool::setEnabledSlot);
    // The subclass's own rule applies from the first refresh.
    action_->setEnabled(model->sourceImage() != nullptr);
}

GmTool::~GmTool()
{
    if (g_tools.current == this) {
        // A dying tool is not deactivated: its subclass part is gone already.
        g_tools.current = nullptr;
        // With current cleared, the NoTool's selectToolSlot() finds no old tool to deactivate.
        if (g_tools.none && g_tools.none != this)
            g_tools.none->installSlot();
    }
    if (this == g_tools.none)
        g_tools.none = nullptr;
    if (this == g_tools.select)
        g_tools.select = nullptr;
    delete optionsPage_.data();
    if (--g_tools.live == 0) {
        delete g_tools.sharedPanel.data();
        delete g_tools.sharedGroup.data();
    }
}

GmModel* GmTool::model() const
{
    return model_;
}

QCursor GmTool::cursor() const
{
    return QCursor(Qt::ArrowCursor);
}

void GmTool::mousePress(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseMove(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseRelease(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseDoubleClick(QMouseEvent*, const ImagePointF&) {}
void GmTool::keyEvent(QKeyEvent*) {}

void GmTool::cancel()
{
    leftButton_.reset();
    GmModel* model = model_;
    if (!model)
        return;
    // Each call undoes one layer and returns. With a preview and an active patch, the first Escape
    // clears the preview, the second deselects the patch, and a third goes on to the forced edge
    // or the select tool.
    if (model->previewRect()) {
        model->clearPreviewRect();
        return;
    }
    if (model->activeRegion()) {
        model->setActiveRegion(nullptr, 1);
        return;
    }
    if (model->activeForcedEdge()) {
        model->setActiveForcedEdge(nullptr);
        return;
    }
    if (g_tools.select)
        g_tools.select->installSlot();
    else if (g_tools.none)
        g_tools.none->installSlot();
}

int GmTool::viewTabs() const
{
    return ImageView::Workspace;
}

int GmTool::preferredViewTab() const
{
    return ImageView::Workspace;
}

bool GmTool::clearsPreviewOnPress() const
{
    return true;
}

bool GmTool::usesBrushCursor() const
{
    return false;
}

QColor GmTool::outlineColour() const
{
    return Qt::black;
}

QColor GmTool::maskColour() const
{
    return Qt::black;
}

bool GmTool::isUsable() const
{
    return model_ && model_->sourceImage() != nullptr;
}

int GmTool::targetDrawMode(ArrowTarget*) const
{
    return PaintOutline;
}

GmTool* GmTool::previousTool() const
{
    return nullptr;
}

bool GmTool::clearsHighlightOnSelect() const
{
    return true;
}

bool GmTool::isAvailableInCurrentViewTab() const
{
    const int tabs = viewTabs();
    const ImageView* view = ImageView::instance();
    // Until the view has a tab on record, it counts as showing the Workspace tab.
    if (!view || !view->hasCurrentTabRecord())
        return (tabs & ImageView::Workspace) != 0;
    return (tabs & view->currentViewTab()) != 0;
}

void GmTool::setHelpText(const QString& tip)
{
    if (!action_)
        return;
    if (tip.isEmpty())
        action_->setWhatsThis(QString());
    else
        action_->setWhatsThis(QStringLiteral("<p><b>%1</b></p>").arg(displayName_) + tip);
}

GmTool* GmTool::currentTool()
{
    return g_tools.current;
}

ToolOptions* GmTool::sharedOptionsPanel()
{
    if (!g_tools.sharedPanel)
        g_tools.sharedPanel = new ToolOptions;
    return g_tools.sharedPanel;
}

QActionGroup* GmTool::sharedActionGroup()
{
    if (!g_tools.sharedGroup) {
        g_tools.sharedGroup = new QActionGroup(WorkspaceHooks::mainWindow.data());
        g_tools.sharedGroup->setExclusive(true);
    }
    return g_tools.sharedGroup;
}

GmTool* GmTool::selectTool()
{
    return g_tools.select;
}

GmTool* GmTool::noTool()
{
    return g_tools.none;
}

void GmTool::setSelectTool(GmTool* tool)
{
    g_tools.select = tool;
}

void GmTool::setNoTool(GmTool* tool)
{
    g_tools.none = tool;
}

void GmTool::fallBackFromUnusableCurrent()
{
    if (!g_tools.current || g_tools.current->isUsable())
        return;
    // Both branches come back through installSlot(), which calls this method again for an unusable
    // tool. The NoTool therefore has to be usable at all times, as it is the end of the chain.
    if (g_tools.select && g_tools.select->isUsable())
        g_tools.select->installSlot();
    else if (g_tools.none)
        g_tools.none->installSlot();
}

void GmTool::selectToolSlot()
{
    // Triggering the current tool's action again also leads here, so a tool may be handed itself
    // in deactivate() and activate().
    GmTool* old = g_tools.current;
    if (clearsHighlightOnSelect())
        WorkspaceHooks::clearColourHighlight();
    // Runs while currentTool() still returns the old tool, so that it can finish its work as the
    // current one.
    if (old)
        old->deactivate(this);
    // Set before toolChanged is emitted and before activate(), so that both already find the new
    // tool as the current one.
    g_tools.current = this;
    if (action_)
        action_->setChecked(true);
    if (model_)
        emit model_->toolChanged(this);
    optionsPanel_->showToolPage(this);
    activate(old);
    // A tool restored after a pan leaves the view tab alone; otherwise the view is asked for a tab
    // the tool works in.
    if (!WorkspaceHooks::restoringAfterPan) {
        if (ImageView* view = ImageView::instance())
            view->ensureViewTab(viewTabs(), preferredViewTab());
    }
}

bool GmTool::installSlot()
{
    if (isUsable()) {
        // Installing the current tool again changes nothing and still counts as success.
        if (g_tools.current != this) {
            // The action can be gone at exit, together with its group; the tool is then selected
            // directly.
            if (!action_) {
                selectToolSlot();
                return true;
            }
            // The action may still carry the enabled state of an older refresh.
            action_->setEnabled(true);
            // Checks the action, which unchecks the others in an exclusive group, and then runs
            // selectToolSlot() through the triggered signal.
            action_->trigger();
        }
        return true;
    }
    fallBackFromUnusableCurrent();
    return false;
}

void GmTool::setEnabledSlot()
{
    if (action_)
        action_->setEnabled(isUsable());
    // When the image goes away, for example, the current tool gives way at once instead of staying
    // selected with a disabled action.
    if (g_tools.current == this && !isUsable())
        fallBackFromUnusableCurrent();
}
