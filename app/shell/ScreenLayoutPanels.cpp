// ScreenLayout: where the colour workspace and Patch Properties float.
//
// They always float. Until the user gives them a place of their own they
// go beside, above or below the window where the screen has room, else
// over the image view on the side of the image farthest from the patch
// being edited. They never cover what the user reaches for while editing:
// the menu bar, the "Options" bar, the docked Navigator with its zoom box,
// the status bar, and the panels and palette floating in the full-screen
// modes. Next they keep clear of the patch, the image in view (the colour
// workspace only: the user works on the image with it), the docked panels
// and the palette, and the image's centre. Where no place at their full
// size is clear they shrink, their contents scrolling, rather than cover
// these; only where even that finds none do they reach over them, as
// little as they can. Wherever they go, and whenever they show again,
// their frames stay on the screen's available area with the title bar
// reachable, below the menu bar and clear of the status bar's message and
// progress. A change of screen mode places them again. One the user has
// moved keeps its place until a view switch, a change of screen mode or a
// resize of the window leaves it over the bars, the controls or a shown
// panel: then it moves the least way that clears them, or, where no place
// near is clear, is placed again as the program's own.
#include "shell/ScreenLayout.h"

#include "model/ArrowTarget.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Shape.h"
#include "options/colour/AxisWidget.h"
#include "shell/ScreenLayoutWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/OvWorkspace.h"
#include "workspace/ToolPalette.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <tuple>

namespace {

// The place a floating patch panel keeps while hidden (a dynamic property).
const char* const kShownAt = "orvaneShownAt";

// The least a shrinkable panel's contents are made for want of room: enough
// to show what the panel is and reach its first controls.
QSize leastShrunk(const QSize& contents)
{
    return contents.boundedTo(QSize(qMax(contents.width() / 2, 240), qMax(contents.height() / 4, 64)));
}

// The least contents that show every axis label's text whole, scrolled to
// their top-left corner: a label's text is drawn centred along its axis.
QSize axisNamesShown(QWidget* contents)
{
    if (QLayout* layout = contents->layout())
        layout->activate();
    QSize least(0, 0);
    for (const AxisWidget* axis : contents->findChildren<AxisWidget*>()) {
        if (!axis->isVisibleTo(contents))
            continue;
        const int length = axis->fontMetrics().boundingRect(axis->labelText()).width();
        const QPoint end = axis->orientation() == Qt::Vertical ? QPoint(axis->width(), (axis->height() + length) / 2)
                                                               : QPoint((axis->width() + length) / 2, axis->height());
        least = least.expandedTo(QSize(axis->mapTo(contents, end).x() + 1, axis->mapTo(contents, end).y() + 1));
    }
    return least;
}

}  // namespace

// The places the patch panels may take, best first, and what they should
// stay clear of.
ScreenLayout::PanelRoom ScreenLayout::patchPanelRoom() const
{
    PanelRoom room;
    room.screen = availableScreenArea();
    room.windowBars = windowBars();
    room.controls = controls();
    // The column's panels and the palette floating in a full-screen mode.
    for (GmSubWindow* panel : window_->subWindows())
        if (!panel->isPatchPanel() && panel->isWindow() && panel->isVisible())
            room.shownPanels.append(panelFrame(panel));
    ToolPalette* palette = window_->toolPalette();
    if (palette && palette->isVisible() && palette->isWindow())
        room.shownPanels.append(palette->frameGeometry());
    QToolBar* optionsBar = window_->optionsBar();
    const int top = optionsBar ? optionsBar->mapToGlobal(optionsBar->geometry().bottomRight()).y() + 12
                               : room.screen.top();
    const QRect frame = window_->screenLayoutWidget()->frameGeometry();
    // Beside the window, in the screen's room at its right, then its left.
    room.regions.append({QRect(QPoint(frame.right() + 8, top), room.screen.bottomRight()),
                         Qt::AlignLeft | Qt::AlignTop});
    room.regions.append({QRect(QPoint(room.screen.left(), top), QPoint(frame.left() - 8, room.screen.bottom())),
                         Qt::AlignRight | Qt::AlignTop});
    // Above the window, then below it.
    const QRect across(room.screen.left() + 8, 0, room.screen.width() - 16, 0);
    room.regions.append({QRect(QPoint(across.left(), room.screen.top()), QPoint(across.right(), frame.top() - 8)),
                         Qt::AlignHCenter | Qt::AlignBottom});
    room.regions.append({QRect(QPoint(across.left(), frame.bottom() + 8), QPoint(across.right(), room.screen.bottom())),
                         Qt::AlignHCenter | Qt::AlignTop});
    ImageView* view = window_->imageView();
    if (!view || !view->workspace())
        return room;
    QWidget* port = view->workspace()->viewport();
    const QRect portRect(port->mapToGlobal(QPoint(0, 0)), port->size());
    QRect image = portRect;
    if (GmZoomWidget* canvas = view->canvas()) {
        const QRect shown(canvas->mapToGlobal(canvas->imageRect().topLeft()), canvas->imageRect().size());
        if (shown.intersects(portRect)) {
            image = shown & portRect;
            room.image = image;
        }
        GmModel* model = GmModel::exists() ? GmModel::instance() : nullptr;
        GmRegion* patch = model ? model->activeRegion() : nullptr;
        if (patch && patch->shape()) {
            const QRect local = canvas->dirtyWidgetRect(patch->shape()->boundingRect(), DirtyOutline);
            room.patch = QRect(canvas->mapToGlobal(local.topLeft()), local.size());
        }
    }
    room.imageCentre = image.center();
    for (QWidget* docked : {static_cast<QWidget*>(window_->fakeDock()), static_cast<QWidget*>(window_->toolPalette()),
                            static_cast<QWidget*>(optionsBar)})
        if (docked && docked->isVisible() && !docked->isWindow())
            room.dockedPanels.append(QRect(docked->mapToGlobal(QPoint(0, 0)), docked->size()));
    // Over the image view, away from the patch: its far side first.
    const QRect inside = portRect.adjusted(8, 8, -8, -8);
    const bool patchLeft = !room.patch.isValid() || room.patch.center().x() <= room.imageCentre.x();
    const bool patchHigh = room.patch.isValid() && room.patch.center().y() < room.imageCentre.y();
    const Qt::Alignment far = patchLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment near = patchLeft ? Qt::AlignLeft : Qt::AlignRight;
    const Qt::Alignment first = patchHigh ? Qt::AlignBottom : Qt::AlignTop;
    const Qt::Alignment second = patchHigh ? Qt::AlignTop : Qt::AlignBottom;
    for (Qt::Alignment side : {far, near})
        for (Qt::Alignment end : {first, second})
            room.regions.append({inside, side | end});
    // Windows floating over the view (the full-screen modes' panels and
    // palette) leave room between them that no corner of the view reaches:
    // beside, below and above each of them.
    for (const QRect& floating : QList<QRect>(room.shownPanels)) {
        if (!floating.intersects(inside))
            continue;
        const int right = floating.right() + 1 + room.gap;
        const int left = floating.left() - 1 - room.gap;
        const int below = floating.bottom() + 1 + room.gap;
        const int above = floating.top() - 1 - room.gap;
        room.regions.append({QRect(QPoint(right, inside.top()), inside.bottomRight()), Qt::AlignLeft | Qt::AlignTop});
        room.regions.append({QRect(QPoint(right, floating.top()), inside.bottomRight()), Qt::AlignLeft | Qt::AlignTop});
        room.regions.append({QRect(QPoint(right, inside.top()), inside.bottomRight()), Qt::AlignLeft | Qt::AlignBottom});
        room.regions.append({QRect(inside.topLeft(), QPoint(left, inside.bottom())), Qt::AlignRight | Qt::AlignTop});
        room.regions.append({QRect(inside.topLeft(), QPoint(left, inside.bottom())), Qt::AlignRight | Qt::AlignBottom});
        room.regions.append({QRect(QPoint(floating.left(), below), inside.bottomRight()), Qt::AlignLeft | Qt::AlignTop});
        room.regions.append({QRect(QPoint(inside.left(), below), QPoint(floating.right(), inside.bottom())),
                             Qt::AlignRight | Qt::AlignTop});
        room.regions.append({QRect(QPoint(floating.left(), inside.top()), QPoint(inside.right(), above)),
                             Qt::AlignLeft | Qt::AlignBottom});
        room.regions.append({QRect(inside.topLeft(), QPoint(floating.right(), above)), Qt::AlignRight | Qt::AlignBottom});
    }
    // A view too small for them: the window's height above and below the
    // view as well (its tool bar and the status bar's view options), still
    // clear of the menu bar and the status bar's message and progress.
    const QRect band = panelBand(QRect(inside.left(), room.screen.top(), inside.width(), 1));
    const QRect column(QPoint(inside.left(), band.top() + 8), QPoint(inside.right(), band.bottom() - 8));
    for (Qt::Alignment side : {far, near})
        for (Qt::Alignment end : {first, second})
            room.regions.append({column, side | end});
    // Last, the window's whole width (`frame` is the window's): over the
    // docked panels rather than over another panel or off the screen.
    const QRect wide = panelBand(frame).adjusted(8, 8, -8, -8);
    for (Qt::Alignment side : {far, near})
        for (Qt::Alignment end : {first, second})
            room.regions.append({wide, side | end});
    return room;
}

// Puts each panel's frame where the plan has it, at the plan's size.
void ScreenLayout::applyPlaces(const QList<GmSubWindow*>& panels, const QList<QRect>& frames)
{
    for (int i = 0; i < panels.size() && i < frames.size(); ++i) {
        GmSubWindow* panel = panels[i];
        const QSize size = frames[i].size() - (panelFrame(panel).size() - panel->size());
        const QPoint at = frames[i].topLeft();
        panel->setDefaultPosition(at);
        panel->setPlacedSize(size);
        panel->setDefaultSize(panel->size());
        panel->move(at);
        panel->setProperty(kShownAt, at);
    }
    for (GmSubWindow* panel : panels)
        keepPanelInBand(panel);
}

// The colour workspace and Patch Properties, while they have no place of
// their own. Runs again just before either is first shown, when the
// window's frame, the patch and the panels' final contents are known, and
// after a change of screen mode.
void ScreenLayout::placePatchPanels()
{
    GmSubWindow* colour = window_->subWindowNamed(QStringLiteral("Color Workspace"));
    GmSubWindow* patch = window_->subWindowNamed(QStringLiteral("Patch Properties"));
    QList<GmSubWindow*> placed;
    QList<PanelToPlace> toPlace;
    PanelRoom room = patchPanelRoom();
    for (GmSubWindow* panel : {colour, patch}) {
        if (!panel)
            continue;
        QSize contents;
        const bool atDefault = panel->pos() == panel->defaultPosition();
        // A shown panel still where it was put for the user moves with the
        // group; one the user moved stays, and the group keeps clear of it.
        if (panel->isVisible() && panel->isWindow() && atDefault) {
            contents = panel->isShrinkable() ? panel->fullSize() : panel->size();
            // One the user made larger keeps its size.
            if (panel->isResizable())
                contents = contents.expandedTo(panel->size());
        } else if (!panel->isVisible() && panel->savedGeometry().size() <= 1) {
            contents = panel->isShrinkable() ? panel->fullSize() : panel->sizeHint();
        } else if (panel->isVisible() || panel->isWantedVisible()) {
            // Shown, or about to show again where it was (a view switch): as
            // good as shown, where it covers nothing the user reaches for.
            // A place of the user's over those moves the least that clears
            // them; one of the program's is planned again.
            const QRect frame = panelFrame(panel);
            QPoint clear;
            if (nearestClearPlace(frame, room, &clear) && (clear == frame.topLeft() || !atDefault)) {
                if (clear != frame.topLeft()) {
                    panel->move(clear);
                    panel->setProperty(kShownAt, clear);
                }
                room.shownPanels.append(QRect(clear, frame.size()));
                continue;
            }
            contents = panel->isShrinkable() ? panel->fullSize() : panel->size();
        }
        if (!contents.isValid())
            continue;
        const QSize decoration = panelFrame(panel).size() - panel->size();
        PanelToPlace place;
        place.full = contents + decoration;
        place.least = panel->isShrinkable() ? leastShrunk(contents) + decoration : place.full;
        // The colour display is of no use with its axes' names cut: the
        // colour workspace keeps room for them (its contents scrolled to
        // their top-left corner, where a shrunk panel shows them).
        if (panel == colour && panel->widget() && panel->isShrinkable()) {
            // What the panel puts around its contents: margins, the scroll
            // area's frame.
            const QSize around = contents - panel->widget()->sizeHint();
            place.least = place.least.expandedTo(axisNamesShown(panel->widget()) + around + decoration)
                              .boundedTo(place.full);
        }
        // The colour workspace is where the user works on the image with
        // the colours: it leaves the image in view free where it can.
        place.clearOfImage = panel == colour;
        place.scrollBar = panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panel);
        placed.append(panel);
        toPlace.append(place);
    }
    if (!placed.isEmpty())
        applyPlaces(placed, planPanels(toPlace, room));
}

// A window's frame: its frame geometry, or its contents with a title bar
// above them while the window manager has not framed it (yet).
QRect ScreenLayout::panelFrame(const QWidget* panel) const
{
    const QRect frame = panel->frameGeometry();
    const int title = frameTitleHeight();
    if (frame.height() - panel->height() >= title)
        return frame;
    return QRect(panel->pos(), QSize(panel->width(), panel->height() + title));
}

// Once both are shown, their contents have their final sizes: when they
// overlap and neither has been moved by the user, both are placed again
// together at their real sizes.
void ScreenLayout::separatePatchPanels()
{
    GmSubWindow* colour = window_->subWindowNamed(QStringLiteral("Color Workspace"));
    GmSubWindow* patch = window_->subWindowNamed(QStringLiteral("Patch Properties"));
    if (!colour || !patch || !colour->isVisible() || !patch->isVisible() || !patch->isWindow() ||
        patch->pos() != patch->defaultPosition())
        return;
    const int title = frameTitleHeight();
    if (panelFrame(colour).adjusted(0, 0, 0, title).intersects(panelFrame(patch)))
        placePatchPanels();
}

void ScreenLayout::floatPatchPanel(GmSubWindow* panel)
{
    // Where the screen has no room for it, it shrinks and its contents scroll.
    panel->makeShrinkable();
    panel->setFloating(true, true);
    // Placed again just before it shows, when the window's frame and the
    // panel's contents are final (a panel with a place of its own stays).
    connect(panel, &GmSubWindow::visibilityChanged, this, [this, panel] {
        if (remappingPanels_)
            return;
        // About to show (not just hidden by a view switch or the Tab key):
        // placing it now would move the other one away from where it was.
        if (!panel->isVisible() && panel->isWantedVisible() && !panel->isHiddenByTab() &&
            panel->toggleAction()->isEnabled())
            placePatchPanels();
        QTimer::singleShot(0, this, &ScreenLayout::separatePatchPanels);
    });
    // Its contents settle after it shows (eventFilter).
    panel->installEventFilter(this);
}

bool ScreenLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowWidget_) {
        if (event->type() == QEvent::Resize)
            scheduleClearCheck();
        return QObject::eventFilter(watched, event);
    }
    if (watchedSplitter_ && watched == watchedSplitter_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            dockSplitterResized();
        return QObject::eventFilter(watched, event);
    }
    // A floating patch panel whose contents grew after it was shown may now
    // reach over the other one.
    if (event->type() == QEvent::Resize && !remappingPanels_)
        QTimer::singleShot(0, this, &ScreenLayout::separatePatchPanels);
    // Shown again where it was hidden (a view switch), grown, or moved by
    // the window manager framing it: its frame goes back into its band. A
    // drag of the user's is left alone unless it takes the title bar off
    // the top of the screen.
    auto* panel = qobject_cast<GmSubWindow*>(watched);
    const QEvent::Type type = event->type();
    if (!panel || remappingPanels_)
        return QObject::eventFilter(watched, event);
    // Where it was when hidden: a window system may map it again elsewhere
    // (at the screen's corner, its title bar above the top).
    if (type == QEvent::Hide && panel->isWindow())
        panel->setProperty(kShownAt, panel->pos());
    const bool offTop =
        type == QEvent::Move && panel->isVisible() && panelFrame(panel).top() < availableScreenArea().top();
    if (type == QEvent::Show || type == QEvent::Resize || offTop) {
        const QPointer<GmSubWindow> guarded(panel);
        const bool back = type != QEvent::Resize;
        QTimer::singleShot(0, this, [this, guarded, back] {
            if (!guarded)
                return;
            const QVariant at = guarded->property(kShownAt);
            if (back && at.isValid() && guarded->isWindow() && guarded->pos() != at.toPoint())
                guarded->move(at.toPoint());
            keepPanelInBand(guarded);
            if (back)
                scheduleClearCheck();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ScreenLayout::scheduleClearCheck()
{
    if (clearCheckPending_)
        return;
    clearCheckPending_ = true;
    QTimer::singleShot(0, this, &ScreenLayout::keepPatchPanelsClear);
}

void ScreenLayout::keepPatchPanelsClear()
{
    clearCheckPending_ = false;
    if (remappingPanels_)
        return;
    const PanelRoom room = patchPanelRoom();
    for (const QString& name : {QStringLiteral("Color Workspace"), QStringLiteral("Patch Properties")}) {
        GmSubWindow* panel = window_->subWindowNamed(name);
        if (!panel || !panel->isVisible() || !panel->isWindow())
            continue;
        const QRect frame = panelFrame(panel);
        QPoint clear;
        if (!nearestClearPlace(frame, room, &clear) || clear != frame.topLeft()) {
            placePatchPanels();
            return;
        }
    }
}

QList<QRect> ScreenLayout::windowBars() const
{
    QList<QRect> bars;
    QMainWindow* widget = window_->screenLayoutWidget();
    auto global = [](const QWidget* bar) { return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()); };
    QMenuBar* menu = widget->menuBar();
    if (menu && menu->isVisible())
        bars.append(global(menu));
    QStatusBar* status = widget->statusBar();
    if (status && status->isVisible()) {
        // The message is written from the bar's left edge, the cancel button
        // and the progress bar follow it; the view options are the rest.
        QRect messageAndProgress = global(status);
        ViewOptions* options = ViewOptions::instance();
        if (options && options->parentWidget() == status && options->isVisible())
            messageAndProgress.setRight(options->mapToGlobal(QPoint(0, 0)).x() - 1);
        bars.append(messageAndProgress);
    }
    return bars;
}

QList<QRect> ScreenLayout::controls() const
{
    QList<QRect> kept;
    auto add = [&kept](const QWidget* widget) {
        if (widget && widget->isVisible() && !widget->isWindow())
            kept.append(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };
    add(window_->optionsBar());
    add(window_->navigatorWindow());
    // The view tabs themselves; the rest of their bar is free room.
    if (ImageView* view = window_->imageView()) {
        QTabBar* tabs = view->tabBar();
        if (tabs && tabs->isVisible()) {
            QRect shown;
            for (int i = 0; i < tabs->count(); ++i)
                shown |= tabs->tabRect(i);
            if (!shown.isEmpty())
                kept.append(shown.translated(tabs->mapToGlobal(QPoint(0, 0))));
        }
    }
    ViewOptions* options = ViewOptions::instance();
    if (options && options->parentWidget() == window_->screenLayoutWidget()->statusBar())
        add(options);
    return kept;
}

QRect ScreenLayout::panelBand(const QRect& frame) const
{
    QRect band = availableScreenArea();
    const int middle = window_->screenLayoutWidget()->geometry().center().y();
    for (const QRect& bar : windowBars()) {
        if (bar.right() < frame.left() || bar.left() > frame.right())
            continue;
        if (bar.center().y() < middle)
            band.setTop(qMax(band.top(), bar.bottom() + 1));
        else
            band.setBottom(qMin(band.bottom(), bar.top() - 1));
    }
    return band;
}

void ScreenLayout::keepPanelInBand(GmSubWindow* panel)
{
    if (!panel->isVisible() || !panel->isWindow())
        return;
    const QRect area = availableScreenArea();
    QRect frame = panelFrame(panel);
    const QSize decoration = frame.size() - panel->size();
    const QSize least = panel->minimumSizeHint().expandedTo(panel->minimumSize());
    // Too wide or too tall for the screen: a resizable or shrinkable panel
    // shrinks.
    const bool shrinks = panel->isResizable() || panel->isShrinkable();
    if (shrinks && frame.width() > area.width())
        panel->setPlacedSize(QSize(qMax(least.width(), area.width() - decoration.width()), panel->height()));
    frame = panelFrame(panel);
    int dx = 0;
    if (frame.right() > area.right())
        dx = area.right() - frame.right();
    if (frame.left() + dx < area.left())
        dx = area.left() - frame.left();
    // Above or below the window, nothing of the window's bars is in the way.
    const QRect window = window_->screenLayoutWidget()->frameGeometry();
    QRect band = frame.translated(dx, 0).intersects(window) ? panelBand(frame.translated(dx, 0)) : area;
    if (shrinks && frame.height() > band.height())
        panel->setPlacedSize(QSize(panel->width(), qMax(least.height(), band.height() - decoration.height())));
    frame = panelFrame(panel);
    // Taller than the band even so: the screen alone, title bar first.
    if (frame.height() > band.height())
        band = area;
    int dy = 0;
    if (frame.bottom() > band.bottom())
        dy = band.bottom() - frame.bottom();
    if (frame.top() + dy < band.top())
        dy = band.top() - frame.top();
    if (!dx && !dy)
        return;
    // A panel still where it was put for the user stays one.
    const bool atDefault = panel->pos() == panel->defaultPosition();
    panel->move(panel->pos() + QPoint(dx, dy));
    if (atDefault)
        panel->setDefaultPosition(panel->pos());
    panel->setProperty(kShownAt, panel->pos());
}
