// ScreenLayout: where the colour workspace and Patch Properties float.
//
// They always float. Until the user gives them a place of their own they
// go beside the window where the screen has room, else over the image view
// on the side of the image farthest from the patch being edited, covering
// neither that patch, the docked panels and the palette, nor the image's
// centre where the view has room for it. The patch stays in view first:
// without such a place they reach over the docked panels as little as they
// can, and cover the patch only when the screen leaves no other place.
// Wherever they go, and whenever they show again, their frames stay on the
// screen's available area with the title bar reachable, below the menu bar
// and clear of the status bar's message and progress.
#include "shell/ScreenLayout.h"

#include "model/ArrowTarget.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Shape.h"
#include "shell/ScreenLayoutWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/OvWorkspace.h"
#include "workspace/ToolPalette.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <tuple>

namespace {

// The place a floating patch panel keeps while hidden (a dynamic property).
const char* const kShownAt = "orvaneShownAt";

// What a group's place covers, worst first within each kind of fault.
enum HardFault {
    OffScreen = 1 << 2,
    OverWindowBar = 1 << 1,
    OverShownPanel = 1 << 0,
};
enum SoftFault {
    OutsideRegion = 1 << 1,
    OverImageCentre = 1 << 0,
};

// The frames' top-left corners: a column (or a row) aligned in the region.
QList<QPoint> arrange(const QList<QSize>& frames, const ScreenLayout::PanelRegion& region, bool column, int gap)
{
    int width = 0, height = 0;
    for (const QSize& frame : frames) {
        width = column ? qMax(width, frame.width()) : width + frame.width();
        height = column ? height + frame.height() : qMax(height, frame.height());
    }
    (column ? height : width) += gap * (int(frames.size()) - 1);
    const QRect& r = region.rect;
    const bool right = region.align & Qt::AlignRight;
    const bool bottom = region.align & Qt::AlignBottom;
    const int left = right ? r.right() + 1 - width : r.left();
    const int top = bottom ? r.bottom() + 1 - height : r.top();
    QList<QPoint> at;
    int x = left, y = top;
    for (const QSize& frame : frames) {
        if (column) {
            at.append(QPoint(right ? left + width - frame.width() : left, y));
            y += frame.height() + gap;
        } else {
            at.append(QPoint(x, bottom ? top + height - frame.height() : top));
            x += frame.width() + gap;
        }
    }
    return at;
}

qint64 area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

ScreenLayout::PlaceCost costOf(const QList<QSize>& frames, const QList<QPoint>& at,
                               const ScreenLayout::PanelRoom& room, const QRect& region)
{
    ScreenLayout::PlaceCost cost;
    for (int i = 0; i < frames.size(); ++i) {
        const QRect frame(at[i], frames[i]);
        if (!room.screen.contains(frame))
            cost.hardFaults |= OffScreen;
        for (const QRect& shown : room.shownPanels)
            if (frame.intersects(shown))
                cost.hardFaults |= OverShownPanel;
        for (const QRect& bar : room.windowBars)
            if (frame.intersects(bar))
                cost.hardFaults |= OverWindowBar;
        if (room.patch.isValid())
            cost.patchArea += area(frame & room.patch);
        for (const QRect& docked : room.dockedPanels)
            cost.dockedArea += area(frame & docked);
        if (!room.imageCentre.isNull() && frame.contains(room.imageCentre))
            cost.softFaults |= OverImageCentre;
        if (!region.contains(frame))
            cost.softFaults |= OutsideRegion;
    }
    return cost;
}

// The place moved the least way right, left, down or up that clears the
// patch, the whole group or only the frames over the patch (where they do
// not then meet another): where no place is clear of both the patch and the
// docked panels, one of these reaches over them the least.
QList<QList<QPoint>> movedOffPatch(const QList<QSize>& frames, const QList<QPoint>& at, const QRect& patch, int gap)
{
    QRect group;
    for (int i = 0; i < frames.size(); ++i)
        group |= QRect(at[i], frames[i]);
    if (!patch.isValid() || !group.intersects(patch))
        return {};
    auto moveOff = [&patch, gap](const QRect& rect, int side) {
        switch (side) {
        case 0: return QPoint(patch.right() + 1 + gap - rect.left(), 0);
        case 1: return QPoint(patch.left() - gap - 1 - rect.right(), 0);
        case 2: return QPoint(0, patch.bottom() + 1 + gap - rect.top());
        default: return QPoint(0, patch.top() - gap - 1 - rect.bottom());
        }
    };
    QList<QList<QPoint>> moved;
    for (int side = 0; side < 4; ++side) {
        QList<QPoint> whole, some;
        for (const QPoint& corner : at)
            whole.append(corner + moveOff(group, side));
        moved.append(whole);
        bool apart = true;
        for (int i = 0; i < frames.size(); ++i) {
            const QRect frame(at[i], frames[i]);
            some.append(frame.intersects(patch) ? at[i] + moveOff(frame, side) : at[i]);
            for (int j = 0; j < i; ++j)
                apart = apart && !QRect(some[i], frames[i]).intersects(QRect(some[j], frames[j]));
        }
        if (apart && some != whole)
            moved.append(some);
    }
    return moved;
}

}  // namespace

bool ScreenLayout::PlaceCost::operator<(const PlaceCost& other) const
{
    return std::tie(hardFaults, patchArea, dockedArea, softFaults) <
           std::tie(other.hardFaults, other.patchArea, other.dockedArea, other.softFaults);
}

QList<QPoint> ScreenLayout::placeGroup(const QList<QSize>& frames, const PanelRoom& room, PlaceCost* cost)
{
    QList<QPoint> best;
    PlaceCost bestCost;
    bool found = false;
    auto consider = [&](const QList<QPoint>& at, const QRect& region) {
        const PlaceCost atCost = costOf(frames, at, room, region);
        if (!found || atCost < bestCost) {
            best = at;
            bestCost = atCost;
            found = true;
        }
    };
    // The places moved off the patch come after every region's own places.
    QList<QPair<QList<QPoint>, QRect>> moved;
    for (const PanelRegion& region : room.regions) {
        if (region.rect.isEmpty())
            continue;
        for (bool column : {true, false}) {
            const QList<QPoint> at = arrange(frames, region, column, room.gap);
            consider(at, region.rect);
            for (const QList<QPoint>& place : movedOffPatch(frames, at, room.patch, room.gap))
                moved.append({place, region.rect});
        }
    }
    for (const auto& place : moved)
        consider(place.first, place.second);
    if (!found)
        bestCost.hardFaults = OffScreen;
    if (cost)
        *cost = bestCost;
    return best;
}

// The places the patch panels may take, best first, and what they should
// stay clear of.
ScreenLayout::PanelRoom ScreenLayout::patchPanelRoom() const
{
    PanelRoom room;
    room.screen = availableScreenArea();
    room.windowBars = windowBars();
    QToolBar* optionsBar = window_->optionsBar();
    const int top = optionsBar ? optionsBar->mapToGlobal(optionsBar->geometry().bottomRight()).y() + 12
                               : room.screen.top();
    const QRect frame = window_->screenLayoutWidget()->frameGeometry();
    // Beside the window, in the screen's room at its right, then its left.
    room.regions.append({QRect(QPoint(frame.right() + 8, top), room.screen.bottomRight()),
                         Qt::AlignLeft | Qt::AlignTop});
    room.regions.append({QRect(QPoint(room.screen.left(), top), QPoint(frame.left() - 8, room.screen.bottom())),
                         Qt::AlignRight | Qt::AlignTop});
    ImageView* view = window_->imageView();
    if (!view || !view->workspace())
        return room;
    QWidget* port = view->workspace()->viewport();
    const QRect portRect(port->mapToGlobal(QPoint(0, 0)), port->size());
    QRect image = portRect;
    if (GmZoomWidget* canvas = view->canvas()) {
        const QRect shown(canvas->mapToGlobal(canvas->imageRect().topLeft()), canvas->imageRect().size());
        if (shown.intersects(portRect))
            image = shown & portRect;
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

// Places the panels together at the given contents sizes, or with the
// resizable ones shrunk towards their minimum where that covers less.
void ScreenLayout::placeTogether(const QList<GmSubWindow*>& panels, const QList<QSize>& contents,
                                 const PanelRoom& room)
{
    QList<QSize> decorations, frames, smaller;
    for (int i = 0; i < panels.size(); ++i) {
        decorations.append(panelFrame(panels[i]).size() - panels[i]->size());
        frames.append(contents[i] + decorations[i]);
        smaller.append(panels[i]->isResizable()
                           ? contents[i].boundedTo(panels[i]->minimumSizeHint()) + decorations[i]
                           : frames[i]);
    }
    PlaceCost cost;
    QList<QPoint> at = placeGroup(frames, room, &cost);
    if (!cost.isNone() && smaller != frames) {
        PlaceCost smallerCost;
        const QList<QPoint> shrunk = placeGroup(smaller, room, &smallerCost);
        if (smallerCost < cost) {
            at = shrunk;
            frames = smaller;
        }
    }
    for (int i = 0; i < panels.size() && i < at.size(); ++i) {
        GmSubWindow* panel = panels[i];
        const QSize size = frames[i] - decorations[i];
        panel->setDefaultPosition(at[i]);
        panel->setDefaultSize(size);
        panel->move(at[i]);
        panel->resize(size);
        panel->setProperty(kShownAt, at[i]);
    }
    for (GmSubWindow* panel : panels)
        keepPanelInBand(panel);
}

// The colour workspace and Patch Properties, while they have no place of
// their own. Runs again just before either is first shown, when the
// window's frame, the patch and the panels' final contents are known.
void ScreenLayout::placePatchPanels()
{
    GmSubWindow* colour = window_->subWindowNamed(QStringLiteral("Color Workspace"));
    GmSubWindow* patch = window_->subWindowNamed(QStringLiteral("Patch Properties"));
    QList<GmSubWindow*> placed;
    QList<QSize> contents;
    PanelRoom room = patchPanelRoom();
    for (GmSubWindow* panel : {colour, patch}) {
        if (!panel)
            continue;
        // A shown panel still where it was put for the user moves with the
        // group; one the user moved stays, and the group keeps clear of it.
        if (panel->isVisible() && panel->isWindow() && panel->pos() == panel->defaultPosition()) {
            placed.append(panel);
            contents.append(panel->size());
        } else if (panel->isVisible()) {
            room.shownPanels.append(panelFrame(panel));
        } else if (panel->savedGeometry().size() <= 1) {
            placed.append(panel);
            contents.append(panel->sizeHint());
        } else if (panel->isWantedVisible()) {
            // About to show again where it was (a view switch): as good as shown.
            room.shownPanels.append(panelFrame(panel));
        }
    }
    if (!placed.isEmpty())
        placeTogether(placed, contents, room);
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
        });
    }
    return QObject::eventFilter(watched, event);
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
    // Too wide or too tall for the screen: a resizable panel shrinks.
    if (panel->isResizable() && frame.width() > area.width())
        panel->resize(qMax(least.width(), area.width() - decoration.width()), panel->height());
    frame = panelFrame(panel);
    int dx = 0;
    if (frame.right() > area.right())
        dx = area.right() - frame.right();
    if (frame.left() + dx < area.left())
        dx = area.left() - frame.left();
    QRect band = panelBand(frame.translated(dx, 0));
    if (panel->isResizable() && frame.height() > band.height())
        panel->resize(panel->width(), qMax(least.height(), band.height() - decoration.height()));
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
