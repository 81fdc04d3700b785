/*
 * Runs the tab bar over a stack of pages and keeps three things in step: the current tab, the
 * visible page and the checked action. Clicks, shortcuts and requests from the document all end in
 * the tab bar's current index; its change signal then leads to currentTabChanged(), which tells
 * the rest. Tabs, records and actions share one index, because addViewTab() appends to all three.
 * Zoom and scroll slots pass straight on to the workspace.
 */
#include "workspace/ImageView.h"

#include "model/DocumentHooks.h"
#include "workspace/GmAction.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/HelpLinks.h"
#include "workspace/OvWorkspace.h"
#include "workspace/TabFilter.h"
#include "workspace/WorkspaceHooks.h"

#include <QActionGroup>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Not an owner: the constructor sets it and the destructor clears it.
ImageView* g_view = nullptr;
}  // namespace

ImageView::ImageView(GmModel* model, QWidget* mainWindow)
    : QWidget(mainWindow), model_(model), tabBar_(new QTabBar), pages_(new QStackedWidget), mainWindow_(mainWindow),
      tabGroup_(new QActionGroup(this))
{
    g_view = this;
    // Edits of the document ask for a tab without knowing the view.
    DocumentHooks::setViewTabHook([](DocumentHooks::ViewTab tab) {
        // Looks the view up at each call instead of capturing this, so a request that arrives
        // after the view is gone does nothing.
        if (ImageView* view = ImageView::instance()) {
            const int wanted = tab == DocumentHooks::CutoutTab ? Cutout : Workspace;
            view->ensureViewTab(wanted, wanted);
        }
    });
    tabGroup_->setExclusive(true);
    // The bar's changes pass through the view, which maps a tab to its page.
    connect(tabBar_, &QTabBar::currentChanged, this, &ImageView::currentTabChanged);
    // Connected before any tab exists, since adding the first tab already switches the page.
    connect(this, &ImageView::switchToTab, pages_, &QStackedWidget::setCurrentIndex);

    workspace_ = new OvWorkspace(model, this);

    const QString common =
        tr("<p>View your image in one of three ways:</p><ul><li><b>Source</b> (1): The Source view shows the "
           "original image.</li><li><b>Workspace</b> (2): The Workspace view is where you create the cut-out "
           "masks.</li><li><b>Cut-out</b> (3): The Cut-out view shows the cut-out image.</li></ul><p>Cut-out "
           "view is only updated when you click the <b>Create Cut-out</b> button on the <b>Tool Palette</b> or "
           "when you create a <b>Preview Cut-out</b>.</p><p><b><i>Consider: </i></b>Using the 1,2,3 shortcut "
           "keys to toggle between these views.</p>") +
        learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Project_Window.htm"));
    // All three tabs pass the same widget, so they share page 0; what tells them apart is the
    // value sent with viewTabChanged().
    addViewTab(workspace_, tr("&Source"), tr("<p><b>Image View&mdash;Source</b></p>") + common,
               tr("Show original image"), Source);
    addViewTab(workspace_, tr("&Workspace"), tr("<p><b>Image View&mdash;Workspace</b></p>") + common,
               tr("Show working image where masks are applied"), Workspace);
    addViewTab(workspace_, tr("&Cut-out"), tr("<p><b>Image View&mdash;Cut-out</b></p>") + common,
               tr("Show cut-out image"), Cutout);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabBar_);
    layout->addWidget(pages_);

    connect(workspace_, &OvWorkspace::sayDisplayedRectChanged, this, &ImageView::sayViewportRectChanged);
    // The first tab added, Source, is current by now. Its value 1 shares no bit with Workspace, 2,
    // so this call switches to index 1.
    ensureViewTab(Workspace, Workspace);
    installEventFilter(new TabFilter(this));
}

ImageView::~ImageView()
{
    // A view created later may have taken the pointer over; then it must stay.
    if (g_view == this)
        g_view = nullptr;
}

ImageView* ImageView::instance()
{
    return g_view;
}

GmZoomWidget* ImageView::canvas() const
{
    return workspace_->canvas();
}

QSize ImageView::minimumSizeHint() const
{
    return QSize(400, 300);
}

bool ImageView::hasCurrentTabRecord() const
{
    const int index = tabBar_->currentIndex();
    return index >= 0 && index < tabs_.size();
}

ImageView::ViewTab ImageView::currentViewTab() const
{
    if (!hasCurrentTabRecord())
        return Workspace;
    return ViewTab(tabs_[tabBar_->currentIndex()].value);
}

// The values are bits, so one mask can allow several tabs: with allowed 6 (Workspace and Cutout) a
// current Workspace, 2, is kept and 2 returned. On a switch, currentTabChanged() has already run
// when 0 is returned.
int ImageView::ensureViewTab(int allowed, int preferred)
{
    const int current = currentViewTab();
    if (current & allowed)
        return current;
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].value == preferred) {
            tabBar_->setCurrentIndex(i);
            return 0;
        }
    }
    return tabs_.size();
}

GmAction* ImageView::addViewTab(QWidget* widget, const QString& title, const QString& whatsThis,
                                const QString& toolTip, int value)
{
    // The tab shows the title without its mnemonic mark; the action below keeps it.
    const QString text = QString(title).remove(QLatin1Char('&'));
    int page = pages_->indexOf(widget);
    const bool held = page >= 0;
    // Predicts the index that addWidget() will give the new page. This holds as long as pages are
    // added only here and none is removed.
    if (!held)
        page = nextPageIndex_++;
    // The record exists before the tab: adding the first tab already signals a change.
    tabs_.append({value, page});
    if (!held)
        pages_->addWidget(widget);
    tabBar_->addTab(text);
    const int last = tabBar_->count() - 1;
    tabBar_->setTabWhatsThis(last, whatsThis);
    tabBar_->setTabToolTip(last, toolTip);

    auto* action = new GmAction(title, tabGroup_);
    action->setToolTip(toolTip);
    // The size is read before the append, so the tabs get the keys 1, 2, 3 in the order they are
    // added.
    setShortcutWithTip(action, QKeySequence(QString::number(tabActions_.size() + 1)));
    tabActions_.append(action);
    action->setWhatsThis(whatsThis);
    action->setCheckable(true);
    // Needed for the first tab: its change signal came from addTab(), before this action was in
    // the list, so currentTabChanged() could not check it.
    if (last == tabBar_->currentIndex())
        action->setChecked(true);
    connect(action, &QAction::triggered, this, &ImageView::switchTab);
    emit addTabAction(action);
    return action;
}

void ImageView::currentTabChanged(int index)
{
    // The bar reports -1 when it has no current tab.
    if (index < 0 || index >= tabs_.size())
        return;
    emit switchToTab(tabs_[index].page);
    // The exclusive group unchecks the previous action. setChecked() does not emit triggered, so
    // switchTab() is not entered again.
    if (index < tabActions_.size())
        tabActions_[index]->setChecked(true);
    emit viewTabChanged(currentViewTab());
}

void ImageView::switchTab()
{
    // The sender's place in the list is also its tab's index. Called directly, without a sending
    // action, the slot finds -1 and does nothing.
    const int index = tabActions_.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        tabBar_->setCurrentIndex(index);
}

void ImageView::fitImageOnScreenSlot()
{
    canvas()->fitToSize(workspace_->viewport()->size());
}

void ImageView::minCheckedMoveImageViewportToSlot(const ImageRectF& rect)
{
    workspace_->minCheckedMoveViewportTo(rect);
}

void ImageView::moveImageViewportToSlot(const ImageRectF& rect)
{
    workspace_->moveViewportTo(rect);
}

void ImageView::panImageViewportSlot(const QPoint& delta)
{
    workspace_->panBy(delta.x(), delta.y());
}

void ImageView::centreViewportOnSlot(const QPoint& imagePoint)
{
    workspace_->centreOn(imagePoint);
}

void ImageView::zoomInSlot()
{
    workspace_->zoomBy(1.25, false);
}

void ImageView::zoomOutSlot()
{
    // The reciprocal of the zoom-in factor: 1.25 * 0.8 = 1, so one step in and one step out cancel
    // each other.
    workspace_->zoomBy(0.8, false);
}

void ImageView::zoomToSlot(double factor)
{
    workspace_->zoomBy(factor, true);
}

void ImageView::zoomTo100PercentSlot()
{
    workspace_->zoomBy(1.0, true);
}
