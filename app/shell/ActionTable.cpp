/*
 * Builds the main window's commands as QActions and wires them to the window, the file handler,
 * the model, the image view and the application object. The actions sit in a table indexed by
 * ActionId, and an entry stays null when the start mode or the distributor's settings leave its
 * action out, so code that looks up such an entry tests it first. createActions() has to run
 * before createViewOptions() and followNavigator(): both look up actions in the table and silently
 * skip the wiring of those they do not find. The recent-file menus are wired separately and need
 * no table entry.
 */
#include "shell/ActionTable.h"

#include "shell/ActionTableWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "shell/DistributorCustomisation.h"
#include "shell/OvApp.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/HelpLinks.h"
#include "workspace/ViewOptions.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>

namespace {

const QString kMenusPage = QStringLiteral("4-Orvane_Tools/Menus.htm");

// The Open action's 16 x 13 folder picture.
QIcon builtInOpenIcon()
{
    QPixmap picture(16, 13);
    // A new pixmap has undefined contents, so it is cleared first; otherwise the corners outside
    // the folder shape would show stray pixels.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x80, 0x60, 0x00));
    painter.setBrush(QColor(0xff, 0xd8, 0x60));
    // With a one-pixel pen, drawRect() covers one column and one row more than its size: this body
    // fills columns 0 to 14 and rows 2 to 12, and row 12 is the last of the 13. The tab drawn next
    // covers rows 0 to 2 and so shares its lower edge with the body.
    painter.drawRect(0, 2, 14, 10);
    painter.setBrush(QColor(0xe0, 0xb0, 0x30));
    painter.drawRect(0, 0, 6, 2);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawLine(3, 6, 15, 6);
    painter.setPen(QColor(0xff, 0xff, 0xff));
    painter.drawLine(2, 4, 12, 4);
    return QIcon(picture);
}

bool isHandOver()
{
    // Without an application object this is false, so the window then gets the normal file
    // actions.
    return OvApp::instance() && OvApp::instance()->startMode() != StartNormal;
}

// The window's command runs on the signal for as long as the window's widget
// lives, as one of the window's slots would.
template <typename Sender, typename Signal, typename Result>
void connectCommand(Sender* sender, Signal signal, ActionTableWindow* window, Result (ActionTableWindow::*command)())
{
    // The lambda takes no arguments, so the same helper fits triggered(bool) and activated(); the
    // checked flag and the command's result are dropped. The widget is the context object: Qt cuts
    // the connection when it is destroyed, which keeps the captured window pointer from being used
    // after that.
    QObject::connect(sender, signal, window->actionTableWidget(), [window, command] { (window->*command)(); });
}

}  // namespace

// The window's widget is the QObject parent, so the table is deleted together with it. The vector
// starts with one null entry for each id below ActionCount, which makes a lookup valid before, or
// without, the creation of that action.
ActionTable::ActionTable(ActionTableWindow* window, GmModel* model)
    : QObject(window->actionTableWidget()), window_(window), model_(model), actions_(ActionCount, nullptr)
{
}

// Makes the action as a child of the window's widget, which owns it; the table only keeps a
// pointer. Filling the same id twice would replace the pointer while the first action lived on
// with its connections. The action is not attached to a menu or widget here, and its shortcut
// works only once that has happened.
QAction* ActionTable::addAction(ActionId id, const QString& text, const char* icon)
{
    QWidget* parent = window_->actionTableWidget();
    QAction* action = icon ? new QAction(QIcon(QString::fromLatin1(icon)), text, parent) : new QAction(text, parent);
    actions_[id] = action;
    return action;
}

void ActionTable::createActions()
{
    createFileActions();
    createEditActions();
    createImageActions();
    createViewActions();
    createHelpActions();

    // A second key for redo beside the Redo action's Ctrl+Y. It is a separate QShortcut, so
    // disabling the action does not by itself disable this key, and redoSlot() can be reached
    // through it while the action is grey.
    auto* redoKey = new QShortcut(QKeySequence(tr("Ctrl+Shift+Z")), window_->actionTableWidget());
    redoKey->setContext(Qt::WindowShortcut);
    redoKey->setObjectName(QStringLiteral("Redo Shortcut"));
    connectCommand(redoKey, &QShortcut::activated, window_, &ActionTableWindow::redoSlot);

    // The starting state is set by calling the update functions directly, with zero and null
    // arguments, instead of waiting for a first signal. This comes after the five create functions
    // because they fill the table; before them its entries are null.
    statusesPresentChanged(0);
    updateActionEnabledness(nullptr);
    connectModel();
    activeRegionChanged(nullptr);
    window_->updateCancelEnabledness();
    // Undo needs no null test, as createEditActions() makes it in both start modes.
    actions_[UndoAction]->setEnabled(false);
    zeUndoStackChanged(0, 0);
}

// The start mode decides which commands exist. A normal start gets Open, Save, Save As and Close;
// a hand-over start gets the single Save and Apply instead, and the entries of the other group
// stay null. The revert, exit and project actions below are made in both modes.
void ActionTable::createFileActions()
{
    FileHandler* files = window_->fileHandler();
    const bool normal = !isHandOver();
    if (normal) {
        QAction* open = addAction(OpenAction, tr("&Open...", "[all]"));
        open->setIcon(builtInOpenIcon());
        setShortcutWithTip(open, QKeySequence(tr("Ctrl+O")));
        open->setWhatsThis(tr("Open an image file", "[ov3]"));
        connect(open, &QAction::triggered, files, &FileHandler::fileOpenSlot);

        QAction* save = addAction(SaveAction, tr("&Save", "[all]"));
        setShortcutWithTip(save, QKeySequence(tr("Ctrl+S")));
        save->setWhatsThis(tr("Save the cut-out to a file", "[ov3]"));
        connectCommand(save, &QAction::triggered, window_, &ActionTableWindow::fileSaveSlot);

        QAction* saveAs = addAction(SaveAsAction, tr("Save &As...", "[all]"));
        saveAs->setWhatsThis(tr("Save the cut-out to a file, specifying the file name", "[ov3]"));
        connectCommand(saveAs, &QAction::triggered, window_, &ActionTableWindow::fileSaveAsSlot);

        QAction* close = addAction(CloseAction, tr("&Close", "[all]"));
        setShortcutWithTip(close, QKeySequence(tr("Ctrl+W")));
        connect(close, &QAction::triggered, files, &FileHandler::fileCloseSlot);
    } else {
        // Ctrl+S can be used again here because Save, which has the same key, is not made in this
        // mode; two enabled actions with one key in the same window would make it ambiguous and
        // neither would run.
        QAction* apply = addAction(SaveAndApplyAction, tr("&Save and Apply", "[ov3]"));
        setShortcutWithTip(apply, QKeySequence(tr("Ctrl+S")));
        connectCommand(apply, &QAction::triggered, window_, &ActionTableWindow::saveAndApplySlot);
    }

    connectCommand(addAction(RevertMaskAction, tr("&Revert Mask", "[ov3]")), &QAction::triggered, window_,
                   &ActionTableWindow::revertSlot);
    connectCommand(addAction(RevertAllAction, tr("Re&vert All", "[ov3]")), &QAction::triggered, window_,
                   &ActionTableWindow::revertAllSlot);

    // The product name is appended outside tr() because it is not translated. The blank after
    // "Exit" belongs to the translated text, so a translation has to keep it or the two words run
    // together.
    QAction* exit = addAction(ExitAction, tr("E&xit ", "[all]") + productName());
    setShortcutWithTip(exit, QKeySequence(tr("Ctrl+Q")));
    // Exit closes the window rather than quitting the application directly, so the window's close
    // event is delivered and its handler can still refuse.
    connect(exit, &QAction::triggered, window_->actionTableWidget(), &QWidget::close);

    QAction* load = addAction(LoadProjectAction, tr("&Load Project...", "[ov3]"));
    setShortcutWithTip(load, QKeySequence(tr("Ctrl+Shift+O")));
    connect(load, &QAction::triggered, files, &FileHandler::projectLoadSlot);
    QAction* saveProject = addAction(SaveProjectAction, tr("Save &Project", "[ov3]"));
    setShortcutWithTip(saveProject, QKeySequence(tr("Ctrl+Shift+S")));
    connect(saveProject, &QAction::triggered, files, &FileHandler::projectSaveSlot);
    connect(addAction(SaveProjectAsAction, tr("Sa&ve Project As...", "[ov3]")), &QAction::triggered, files,
            &FileHandler::projectSaveAsSlot);
    connect(addAction(RevertProjectAction, tr("Rever&t Project", "[ov3]")), &QAction::triggered, files,
            &FileHandler::projectRevertSlot);
}

void ActionTable::createEditActions()
{
    QAction* undo = addAction(UndoAction, tr("&Undo", "[all]"), ":images/stock_undo.png");
    setShortcutWithTip(undo, QKeySequence(tr("Ctrl+Z")));
    undo->setWhatsThis(tr("<p><b>Undo</b></p><p>Undo any <b>Delete</b>, <b>Blend</b> or <b>Erase</b> strokes. "
                          "There are an unlimited number of Undo steps.</p>",
                          "[ov3]"));
    undo->setObjectName(QStringLiteral("Undo Action"));
    connectCommand(undo, &QAction::triggered, window_, &ActionTableWindow::undoSlot);

    QAction* redo = addAction(RedoAction, tr("&Redo", "[all]"), ":images/stock_redo.png");
    setShortcutWithTip(redo, QKeySequence(tr("Ctrl+Y")));
    redo->setWhatsThis(tr("<p><b>Redo</b></p><p>Redo any <b>Undo</b> steps.</p>", "[ov3]"));
    redo->setObjectName(QStringLiteral("Redo Action"));
    connectCommand(redo, &QAction::triggered, window_, &ActionTableWindow::redoSlot);

    QAction* cancel = addAction(CancelAction, tr("&Cancel", "[all]"), ":images/stock_stop.png");
    cancel->setToolTip(tr("Cancel", "[all]"));
    // Ctrl+X means Cancel in this program, not the usual Cut, so a Cut action added to this window
    // would need another key.
    setShortcutWithTip(cancel, QKeySequence(tr("Ctrl+X")));
    connectCommand(cancel, &QAction::triggered, window_, &ActionTableWindow::cancelSlot);

    QAction* settings =
        addAction(WorkspaceSettingsAction, tr("&Workspace Settings...", "[ov3]"), ":images/stock_preferences.png");
    // On macOS the role moves the entry to the application menu as its preferences item. Setting
    // it explicitly keeps this independent of the translated text, from which Qt would otherwise
    // guess the role.
    settings->setMenuRole(QAction::PreferencesRole);
    connectCommand(settings, &QAction::triggered, window_, &ActionTableWindow::invokePreferencesSlot);
}

void ActionTable::createImageActions()
{
    // One text serves the Keep, Delete and Blend variants. A single arg() call replaces each %1 in
    // it, so arg("Keep") gives both the title "Clean All Keep" and "inside any Keep mask(s)". The
    // help paragraph is appended before arg() runs and passes through it too, so it must not
    // contain a %1 of its own.
    const QString cleanText = tr("<p><b>Clean All %1</b></p><p>Fill small holes inside any <b>%1</b> mask(s).</p>"
                                 "<p>The maximum size of holes filled is determined by the <b>Strength</b> setting "
                                 "of the <b>Clean Tool</b>.</p>",
                                 "[ov3]") +
                              learnMoreParagraph(kMenusPage);
    QAction* all = addAction(CleanAllAction, tr("&Clean All", "[ov3]"), ":images/tool_filter_clean_all.png");
    all->setWhatsThis(tr("<p><b>Clean All</b></p><p>Fill small holes inside any masked area(s), with the same mask "
                         "type (<b>Keep</b>, <b>Delete</b> etc) surrounding the hole.</p><p>The maximum size of "
                         "holes filled is determined by the <b>Strength</b> setting of the <b>Clean Tool</b>.</p>",
                         "[ov3]") +
                      learnMoreParagraph(kMenusPage));
    connectCommand(all, &QAction::triggered, window_, &ActionTableWindow::cleanAllSlot);
    QAction* keep =
        addAction(CleanAllKeepAction, tr("Clean All &Keep", "[ov3]"), ":images/tool_filter_clean_keep.png");
    keep->setWhatsThis(cleanText.arg(tr("Keep", "[ov3]")));
    connectCommand(keep, &QAction::triggered, window_, &ActionTableWindow::cleanKeepSlot);
    QAction* drop =
        addAction(CleanAllDeleteAction, tr("Clean All &Delete", "[ov3]"), ":images/tool_filter_clean_delete.png");
    drop->setWhatsThis(cleanText.arg(tr("Delete", "[ov3]")));
    connectCommand(drop, &QAction::triggered, window_, &ActionTableWindow::cleanDeleteSlot);
    QAction* blend =
        addAction(CleanAllBlendAction, tr("Clean All &Blend", "[ov3]"), ":images/tool_filter_clean_complex.png");
    blend->setWhatsThis(cleanText.arg(tr("Blend", "[ov3]")));
    // The mask that the user sees as Blend is called "complex" in the slot's and the picture's
    // names.
    connectCommand(blend, &QAction::triggered, window_, &ActionTableWindow::cleanComplexSlot);
    QAction* last = addAction(CleanLastSelectionAction, tr("Clean &Last Selection", "[ov3]"),
                              ":images/tool_filter_clean_last.png");
    last->setWhatsThis(tr("<p><b>Clean Last Selection</b></p><p>Fill small holes inside the masked area created by "
                          "your last brush stroke.</p><p>The maximum size of holes filled is determined by the "
                          "<b>Strength</b> setting of the <b>Clean Tool</b>.</p>",
                          "[ov3]") +
                       learnMoreParagraph(kMenusPage));
    connectCommand(last, &QAction::triggered, window_, &ActionTableWindow::cleanLastSelectionSlot);

    QAction* fill = addAction(AutoFillImageAction, tr("&Auto-Fill Image", "[ov3]"));
    setShortcutWithTip(fill, QKeySequence(tr("Ctrl+F")));
    fill->setWhatsThis(
        tr("<p><b>Auto-Fill Image</b></p><p> When you have only created <b>Keep</b> or <b>Delete</b> mask, but not "
           "both, this will fill the rest of the image with the opposite type of mask.</p><p>Blend masks will be "
           "applied to the borders between the two masks according to the settings in the Edge Blending Options "
           "palette.</p><p>If you have neither <b>Keep</b> and <b>Delete</b> masks, or both, this command is "
           "disabled.</p>",
           "[ov3]") +
        learnMoreParagraph(kMenusPage));
    // Works like cleanText above: the title and the sentence both receive the mask's name from one
    // arg() call.
    const QString fillWith =
        tr("<p><b>Auto-Fill with %1</b></p><p>Fills any unmasked areas of the image with <b>%1</b> mask.</p>", "[ov3]") +
        learnMoreParagraph(kMenusPage);
    QAction* fillKeep = addAction(AutoFillKeepAction, tr("Auto-Fill with &Keep", "[ov3]"));
    fillKeep->setWhatsThis(fillWith.arg(tr("Keep", "[ov3]")));
    QAction* fillDelete = addAction(AutoFillDeleteAction, tr("Auto-Fill with &Delete", "[ov3]"));
    fillDelete->setWhatsThis(fillWith.arg(tr("Delete", "[ov3]")));
    GmModel* model = model_;
    // The three fill commands go straight to the model's slots and do not pass through the window,
    // unlike the clean commands above. Code added to the window's commands therefore does not see
    // them.
    connect(fill, &QAction::triggered, model, &GmModel::autoFillImageSlot);
    connect(fillKeep, &QAction::triggered, model, &GmModel::autoFillImageWithKeepSlot);
    connect(fillDelete, &QAction::triggered, model, &GmModel::autoFillImageWithDeleteSlot);

    QAction* cutout = addAction(CreateCutoutAction, tr("Create Cu&t-Out", "[ov3]"), ":images/tool_cmd_mask.png");
    cutout->setToolTip(tr("Create Cut-out", "[ov3]"));
    setShortcutWithTip(cutout, QKeySequence(tr("Ctrl+U")));
    cutout->setWhatsThis(
        tr("<p><b>Create Cut-out</b></p><p>Once all masks have been painted, Create Cut-out applies masks to the "
           "image and renders the cut-out image in the <b>Cut-out</b> view.</p><p><b><i>Note:</i></b> Your view "
           "automatically swaps from the <b>Workspace view</b> to the <b>Cut-out view</b> where you see the "
           "result.</p><p>You must create a cut-out before you can save and apply the cut-out in the original "
           "application or to file.</p>",
           "[ov3]") +
        learnMoreParagraph(QStringLiteral("2-Using_Orvane/Making_the_Cut-out.htm")));
    connectCommand(cutout, &QAction::triggered, window_, &ActionTableWindow::generateMaskSlot);
}

void ActionTable::createViewActions()
{
    QAction* zoomIn = addAction(ZoomInAction, tr("Zoom &In", "[all]"), ":images/stock_zoom-in.png");
    // The first key in the list is the one that menus show. The "=" forms let the same key work
    // without Shift on keyboards where plus is the shifted "=". The bare "+" and "=" have no
    // modifier, so a focused text field can take them as input first.
    zoomIn->setShortcuts({QKeySequence(tr("Ctrl++")), QKeySequence(tr("Ctrl+=")), QKeySequence(tr("+")),
                          QKeySequence(tr("="))});
    QAction* zoomOut = addAction(ZoomOutAction, tr("Zoom &Out", "[all]"), ":images/stock_zoom-out.png");
    zoomOut->setShortcuts({QKeySequence(tr("Ctrl+-")), QKeySequence(tr("-"))});
    // The navigator takes these over when it exists.
    connect(zoomIn, &QAction::triggered, window_->imageView(), &ImageView::zoomInSlot);
    connect(zoomOut, &QAction::triggered, window_->imageView(), &ImageView::zoomOutSlot);
    QAction* fit = addAction(FitOnScreenAction, tr("&Fit on Screen", "[all]"));
    setShortcutWithTip(fit, QKeySequence(tr("Ctrl+0")));
    connect(fit, &QAction::triggered, window_->imageView(), &ImageView::fitImageOnScreenSlot);
    QAction* actual = addAction(ActualPixelsAction, tr("Actual Pixels", "[all]"));
    setShortcutWithTip(actual, QKeySequence(tr("Alt+Ctrl+0")));
    connect(actual, &QAction::triggered, window_->imageView(), &ImageView::zoomTo100PercentSlot);

    QAction* edges = addAction(ShowObjectEdgesAction, tr("Show Object &Edges", "[ov3]"));
    setShortcutWithTip(edges, QKeySequence(tr("F2")));
    edges->setCheckable(true);
    // Checked before the connection below is made, so that building the action does not involve
    // the model.
    edges->setChecked(true);
    // triggered() comes from a user's activation and not from setChecked(). When the box in the
    // view options changes this entry, the redraw therefore comes from the box's own connection in
    // createViewOptions(). qOverload<>() picks the slot without arguments, which ignores the
    // checked flag.
    connect(edges, &QAction::triggered, model_, qOverload<>(&GmModel::signalDirtyImageSlot));

    QAction* toggle = addAction(ToggleScreenModeAction, tr("Toggle Screen Mode", "[ov3]"));
    setShortcutWithTip(toggle, QKeySequence(tr("F")));
    // An action's shortcut works only while the action belongs to a widget. Adding it to the
    // window itself makes the F key work even when no menu holds the entry.
    window_->actionTableWidget()->addAction(toggle);
}

// The distributor's settings choose the optional entries: a switch that is off leaves its table
// entry null. Help and About are made in any case.
void ActionTable::createHelpActions()
{
    const DistributorCustomisation& custom = distributorCustomisation();
    QAction* help = addAction(HelpAction, productName() + tr(" &Help", "[all]"));
    setShortcutWithTip(help, QKeySequence(tr("F1")));
    connectCommand(help, &QAction::triggered, window_, &ActionTableWindow::helpSlot);
    if (custom.tutorials)
        connectCommand(addAction(TutorialsAction, tr("&Tutorials", "[all]")), &QAction::triggered, window_,
                       &ActionTableWindow::tutorialsSlot);
    if (custom.homePage)
        connectCommand(addAction(HomePageAction, tr("Home Page", "[all]")), &QAction::triggered, window_,
                       &ActionTableWindow::homePageSlot);
    if (custom.checkForUpdates) {
        QAction* update = addAction(CheckForUpdatesAction, tr("&Check for Updates", "[all]"));
        if (OvApp* app = OvApp::instance())
            connect(update, &QAction::triggered, app, &OvApp::checkForUpdateSlot);
    }
    // The entry needs both the distributor's switch and an address to open; with an empty address
    // it is left out altogether.
    if (custom.latestNews && !newsPageUrl().isEmpty()) {
        QAction* news = addAction(LatestNewsAction, tr("Latest &News", "[all]"));
        // The present state is read once here and later changes arrive by the signal connected
        // below. The signal alone would miss an answer that came before this connection. Without
        // an application object the entry stays disabled.
        news->setEnabled(OvApp::instance() && OvApp::instance()->newsAvailable());
        if (OvApp* app = OvApp::instance()) {
            connect(app, &OvApp::newsAvailability, news, &QAction::setEnabled);
            connect(news, &QAction::triggered, app, &OvApp::checkForNewsSlot);
        }
    }
    QAction* about = addAction(AboutAction, tr("&About %1 ...", "[all]").arg(productName()));
    // On macOS this role moves the entry to the application menu, whatever its translated text.
    about->setMenuRole(QAction::AboutRole);
    connectCommand(about, &QAction::triggered, window_, &ActionTableWindow::aboutSlot);
}

// Puts the view options into the status bar and ties together three things that must agree: the
// menu entry for object edges, the box in the view options and the canvas. createActions() has to
// come first, or the menu entry would be missing from the table and stay unconnected.
void ActionTable::createViewOptions()
{
    QStatusBar* statusBar = window_->actionTableWidget()->statusBar();
    viewOptions_ = new ViewOptions(model_, window_->actionTableWidget());
    // The bar spans the window anyway; what matters is that it may shrink
    // below its hint, cutting the view options at their right end, rather
    // than widen the whole window's minimum to the width of its texts.
    viewOptions_->setMinimumWidth(1);
    statusBar->addPermanentWidget(viewOptions_);
    connect(viewOptions_, &ViewOptions::modified, model_, qOverload<>(&GmModel::signalDirtyImageSlot));
    if (QAction* edges = actions_[ShowObjectEdgesAction]) {
        // This pair links the entry and the view options in both directions without running in
        // circles, because QAction emits toggled() only when its state really changes. If the user
        // unchecks the entry, toggled(false) reaches the view options; a showVectorEdges(false)
        // coming back finds the entry already unchecked and ends there.
        connect(edges, &QAction::toggled, viewOptions_, &ViewOptions::setShowVectorEdges);
        connect(viewOptions_, &ViewOptions::showVectorEdges, edges, &QAction::setChecked);
    }
    // The box is the setting: the menu entry follows it also when the box is
    // switched off or on (which unchecks it or gives the user's choice back),
    // and the canvas draws the outlines exactly while it is checked.
    if (QCheckBox* box = viewOptions_->showEdgesBox()) {
        if (QAction* edges = actions_[ShowObjectEdgesAction])
            connect(box, &QCheckBox::toggled, edges, &QAction::setChecked);
        // The box redraws the canvas itself, since changing the entry through setChecked() emits
        // no triggered(). The model is the context object, so the connection ends with the model,
        // and the lambda copies the pointer instead of relying on this table.
        connect(box, &QCheckBox::toggled, model_, [model = model_] { model->signalDirtyImageSlot(); });
    }
    // The hook is shared program-wide and can outlive this window, so it captures nothing and
    // looks up the current view options on each call. When there are none, it answers false and no
    // edges are shown.
    WorkspaceHooks::showObjectEdges = [] {
        ViewOptions* options = ViewOptions::instance();
        return options && options->showsObjectEdges();
    };
    // Comes after the connections above, so a change of the box made by this call already reaches
    // the menu entry.
    setShowEdgesEnabled(false);
    // sizePolicy() returns a copy, so the changed policy has to be set again; the vertical part
    // keeps its value.
    QSizePolicy policy = statusBar->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    statusBar->setSizePolicy(policy);
}

// Each mapper turns the choice of a recent entry into the path registered for it. The queued
// connections start the load from the event loop, after the menu's own click handling has
// returned, so a long load or a dialog does not run nested inside it.
void ActionTable::connectRecentMenus()
{
    FileHandler* files = window_->fileHandler();
    connect(&recentFilesMapper_, static_cast<void (QSignalMapper::*)(const QString&)>(&QSignalMapper::mappedString),
            files, [files](const QString& path) { files->startImageLoad(path); }, Qt::QueuedConnection);
    connect(&recentProjectsMapper_, static_cast<void (QSignalMapper::*)(const QString&)>(&QSignalMapper::mappedString),
            files, [files](const QString& path) { files->startProjectLoad(path); }, Qt::QueuedConnection);
}

// Moves the zoom commands from the image view to the navigator. Call it once for a navigator: only
// the view's connections are removed, so a second call would connect the same slot again and one
// key press would zoom two steps.
void ActionTable::followNavigator(NavigatorWindow* navigator)
{
    for (auto pair : {std::make_pair(ZoomInAction, &NavigatorWindow::zoomInSlot),
                      std::make_pair(ZoomOutAction, &NavigatorWindow::zoomOutSlot)}) {
        if (QAction* zoom = actions_[pair.first]) {
            // The navigator steps along its own scale instead of the view's.
            disconnect(zoom, &QAction::triggered, window_->imageView(), nullptr);
            // Made only after the view's connection is gone; with both in place, one command would
            // zoom by the view's step and by the navigator's.
            connect(zoom, &QAction::triggered, navigator, pair.second);
        }
    }
    // The navigator now also decides when zooming is possible. A disabled action ignores its
    // shortcuts as well, so the bare "+" and "=" keys stop together with the menu entry.
    if (QAction* zoomIn = actions_[ZoomInAction])
        connect(navigator, &NavigatorWindow::zoomInEnabled, zoomIn, &QAction::setEnabled);
    if (QAction* zoomOut = actions_[ZoomOutAction])
        connect(navigator, &NavigatorWindow::zoomOutEnabled, zoomOut, &QAction::setEnabled);
}
