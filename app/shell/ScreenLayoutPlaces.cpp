// ScreenLayout: where a group of floating panels goes, as plain geometry:
// the places a group may take, what each covers, and the search from the
// place that keeps clear of the most to the one that keeps clear of the
// least, shrinking the panels that may shrink before it gives up a step.
#include "shell/ScreenLayout.h"

#include <algorithm>
#include <tuple>

namespace {

// What a group's place covers, worst first within each kind of fault.
enum HardFault {
    OffScreen = 1 << 2,
    OverBarOrControl = 1 << 1,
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
                               const ScreenLayout::PanelRoom& room, const QRect& region,
                               const QList<bool>& clearOfImage)
{
    ScreenLayout::PlaceCost cost;
    for (int i = 0; i < frames.size(); ++i) {
        const QRect frame(at[i], frames[i]);
        if (!room.screen.contains(frame))
            cost.hardFaults |= OffScreen;
        for (const QRect& shown : room.shownPanels) {
            if (frame.intersects(shown)) {
                cost.hardFaults |= OverShownPanel;
                cost.coveredArea += area(frame & shown);
            }
        }
        for (const QList<QRect>* kept : {&room.windowBars, &room.controls}) {
            for (const QRect& rect : *kept) {
                if (frame.intersects(rect)) {
                    cost.hardFaults |= OverBarOrControl;
                    cost.coveredArea += area(frame & rect);
                }
            }
        }
        if (room.patch.isValid())
            cost.patchArea += area(frame & room.patch);
        if (i < clearOfImage.size() && clearOfImage[i] && room.image.isValid())
            cost.imageArea += area(frame & room.image);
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
    return std::tie(hardFaults, coveredArea, patchArea, imageArea, dockedArea, softFaults) <
           std::tie(other.hardFaults, other.coveredArea, other.patchArea, other.imageArea, other.dockedArea,
                    other.softFaults);
}

ScreenLayout::PlaceCost& ScreenLayout::PlaceCost::operator+=(const PlaceCost& other)
{
    hardFaults |= other.hardFaults;
    coveredArea += other.coveredArea;
    patchArea += other.patchArea;
    imageArea += other.imageArea;
    dockedArea += other.dockedArea;
    softFaults |= other.softFaults;
    return *this;
}

QList<QPoint> ScreenLayout::placeGroup(const QList<QSize>& frames, const PanelRoom& room, PlaceCost* cost,
                                       const QList<bool>& clearOfImage)
{
    QList<QPoint> best;
    PlaceCost bestCost;
    bool found = false;
    auto consider = [&](const QList<QPoint>& at, const QRect& region) {
        const PlaceCost atCost = costOf(frames, at, room, region, clearOfImage);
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

bool ScreenLayout::nearestClearPlace(const QRect& frame, const PanelRoom& room, QPoint* at)
{
    const QList<QSize> frames{frame.size()};
    auto costAt = [&](const QPoint& corner) { return costOf(frames, {corner}, room, room.screen, {}); };
    QList<QRect> obstacles = room.windowBars + room.controls + room.shownPanels;
    // Each step moves the frame just off one thing it covers, then back
    // onto the screen.
    QList<QPoint> tried{keptWithinArea(frame, room.screen).topLeft()};
    QList<QPoint> wave = tried;
    for (int step = 0; step < 3 && !wave.isEmpty(); ++step) {
        QList<QPoint> next;
        for (const QPoint& corner : wave) {
            const QRect moved(corner, frame.size());
            for (const QRect& obstacle : obstacles) {
                if (!moved.intersects(obstacle))
                    continue;
                const QPoint offs[] = {
                    QPoint(obstacle.right() + 1 + room.gap - moved.left(), 0),
                    QPoint(obstacle.left() - room.gap - 1 - moved.right(), 0),
                    QPoint(0, obstacle.bottom() + 1 + room.gap - moved.top()),
                    QPoint(0, obstacle.top() - room.gap - 1 - moved.bottom()),
                };
                for (const QPoint& off : offs) {
                    const QPoint candidate = keptWithinArea(moved.translated(off), room.screen).topLeft();
                    if (!tried.contains(candidate)) {
                        tried.append(candidate);
                        next.append(candidate);
                    }
                }
            }
        }
        wave = next;
    }
    bool found = false;
    int bestDistance = 0;
    PlaceCost bestCost;
    for (const QPoint& corner : tried) {
        const PlaceCost cost = costAt(corner);
        if (cost.hardFaults)
            continue;
        const int distance = (corner - frame.topLeft()).manhattanLength();
        if (!found || distance < bestDistance || (distance == bestDistance && cost < bestCost)) {
            found = true;
            bestDistance = distance;
            bestCost = cost;
            *at = corner;
        }
    }
    return found;
}

namespace {

// What a step of the search keeps clear of, beyond the hard faults.
enum Kept {
    KeptPatch = 1 << 0,
    KeptImage = 1 << 1,
    KeptDocked = 1 << 2,
};

bool keepsClear(const ScreenLayout::PlaceCost& cost, int kept)
{
    return !cost.hardFaults && (!(kept & KeptPatch) || !cost.patchArea) &&
           (!(kept & KeptImage) || !cost.imageArea) && (!(kept & KeptDocked) || !cost.dockedArea);
}

// The steps between a full frame and its least one, each way.
constexpr int kShrinkSteps = 8;

// A panel's frame shrunk `across` steps of its width and `down` steps of its
// height: a panel cut in height has a vertical scroll bar beside its whole
// width, one cut in width a horizontal one below its whole height.
QSize shrunk(const ScreenLayout::PanelToPlace& panel, int across, int down)
{
    if (!across && !down)
        return panel.full;
    const QSize cut = panel.full - panel.least;
    QSize frame(panel.full.width() - cut.width() * across / kShrinkSteps,
                panel.full.height() - cut.height() * down / kShrinkSteps);
    if (down && cut.height() > 0)
        frame.rwidth() += panel.scrollBar;
    if (across && cut.width() > 0)
        frame.rheight() += panel.scrollBar;
    return frame.boundedTo(panel.full + QSize(panel.scrollBar, panel.scrollBar));
}

// The shrink steps, the whole group the same way: the largest frames first.
QList<QPair<int, int>> shrinkOrder(const QList<ScreenLayout::PanelToPlace>& panels)
{
    QList<QPair<int, int>> order;
    for (int across = 0; across <= kShrinkSteps; ++across)
        for (int down = 0; down <= kShrinkSteps; ++down)
            order.append({across, down});
    auto areaAt = [&panels](const QPair<int, int>& step) {
        qint64 total = 0;
        for (const ScreenLayout::PanelToPlace& panel : panels) {
            const QSize frame = shrunk(panel, step.first, step.second);
            total += qint64(frame.width()) * frame.height();
        }
        return total;
    };
    std::stable_sort(order.begin(), order.end(), [&areaAt](const QPair<int, int>& a, const QPair<int, int>& b) {
        return areaAt(a) > areaAt(b);
    });
    return order;
}

// The panels placed together at the largest shrink step whose place keeps
// clear of what `kept` names (empty where none does), or with `kept` below
// 0 at the step and place of least cost.
QList<QRect> placeClear(const QList<ScreenLayout::PanelToPlace>& panels, const ScreenLayout::PanelRoom& room, int kept,
                        ScreenLayout::PlaceCost* cost)
{
    bool shrinks = false;
    QList<bool> clearOfImage;
    for (const ScreenLayout::PanelToPlace& panel : panels) {
        shrinks = shrinks || panel.least != panel.full;
        clearOfImage.append(panel.clearOfImage && kept >= 0 && (kept & KeptImage));
    }
    auto framesAt = [&panels](const QPair<int, int>& step) {
        QList<QSize> frames;
        for (const ScreenLayout::PanelToPlace& panel : panels)
            frames.append(shrunk(panel, step.first, step.second));
        return frames;
    };
    const QPair<int, int> least(kShrinkSteps, kShrinkSteps);
    QList<QPair<int, int>> order{{0, 0}};
    if (shrinks && kept < 0) {
        // Nothing is clear: the full size or the least, whichever covers less.
        order.append(least);
    } else if (shrinks) {
        // Where the least frames find no clear place the larger ones hardly
        // ever do (a place keeps to a corner of a region, and the least
        // frames lie within the larger ones there): they are not tried.
        ScreenLayout::PlaceCost leastCost;
        const QList<QSize> frames = framesAt(least);
        const QList<QPoint> at = ScreenLayout::placeGroup(frames, room, &leastCost, clearOfImage);
        if (at.size() != frames.size() || !keepsClear(leastCost, kept)) {
            order = {{0, 0}};
        } else {
            order = shrinkOrder(panels);
        }
    }
    QList<QRect> best;
    for (const QPair<int, int>& step : order) {
        const QList<QSize> frames = framesAt(step);
        ScreenLayout::PlaceCost atCost;
        const QList<QPoint> at = ScreenLayout::placeGroup(frames, room, &atCost, clearOfImage);
        if (at.size() != frames.size())
            continue;
        if (kept >= 0 ? !keepsClear(atCost, kept) : !best.isEmpty() && !(atCost < *cost))
            continue;
        best.clear();
        for (int i = 0; i < frames.size(); ++i)
            best.append(QRect(at[i], frames[i]));
        *cost = atCost;
        if (kept >= 0)
            break;
    }
    return best;
}

qint64 totalArea(const QList<QRect>& frames)
{
    qint64 total = 0;
    for (const QRect& frame : frames)
        total += qint64(frame.width()) * frame.height();
    return total;
}

}  // namespace

QList<QRect> ScreenLayout::planPanels(const QList<PanelToPlace>& panels, const PanelRoom& room, PlaceCost* cost)
{
    PlaceCost found;
    if (panels.isEmpty()) {
        if (cost)
            *cost = found;
        return {};
    }
    // The last step, -1, takes the place of least cost.
    for (int kept : {int(KeptPatch | KeptImage | KeptDocked), int(KeptPatch | KeptDocked), int(KeptPatch), 0, -1}) {
        // Together, then one after the other in either order (the later
        // one keeping clear of the earlier): the largest frames win, or
        // in the last step those that cover the least.
        QList<QRect> best;
        PlaceCost bestCost;
        auto consider = [&](const QList<QRect>& frames, const PlaceCost& atCost) {
            if (frames.isEmpty())
                return;
            const bool better = kept >= 0 ? totalArea(frames) > totalArea(best)
                                          : best.isEmpty() || atCost < bestCost ||
                                                (!(bestCost < atCost) && totalArea(frames) > totalArea(best));
            if (better) {
                best = frames;
                bestCost = atCost;
            }
        };
        PlaceCost together;
        consider(placeClear(panels, room, kept, &together), together);
        for (bool reversed : {false, true}) {
            if (panels.size() < 2)
                break;
            PanelRoom apart = room;
            QList<QRect> frames;
            for (int i = 0; i < panels.size(); ++i)
                frames.append(QRect());
            PlaceCost apartCost;
            bool clear = true;
            for (int n = 0; n < panels.size() && clear; ++n) {
                const int i = reversed ? int(panels.size()) - 1 - n : n;
                PlaceCost one;
                const QList<QRect> alone = placeClear({panels[i]}, apart, kept, &one);
                clear = !alone.isEmpty();
                if (clear) {
                    frames[i] = alone.first();
                    apart.shownPanels.append(alone.first());
                    apartCost += one;
                }
            }
            if (clear)
                consider(frames, apartCost);
        }
        if (!best.isEmpty()) {
            if (cost)
                *cost = bestCost;
            return best;
        }
    }
    if (cost)
        *cost = found;
    return {};
}
