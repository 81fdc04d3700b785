/*
 * Turns pointer drags and sampled colours into a selection of whole value bins and announces it. A
 * drag lives in a pending set beside the committed one; the two are combined by the held modifiers
 * for showing and announcing, and release folds the pending set into the committed one. The
 * histogram and the map have separate pending, committed and last emitted sets, and mode_ decides
 * which are used. A set equal to the last emitted one is not announced again unless forceEmit_ is
 * set. Changes of filter, bits or channels leave the recount to the next paint.
 */
#include "options/colour/ColourDisplay.h"

#include "values/AppPreferences.h"
#include "values/GmColor.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace Ot::colour;

namespace {

// One bit per (horizontal, vertical) value pair, all clear. Index 1 must stay white, because
// setColourBits tells set bits from clear ones by their red component.
QImage emptyBits()
{
    QImage bits(256, 256, QImage::Format_Mono);
    bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bits.fill(0);
    return bits;
}

}  // namespace

ColourDisplay::ColourDisplay(GmModel* model, QWidget* parent)
    : QFrame(parent), model_(model), pending1D_(256, false), pending2D_(emptyBits()), highlight1D_(256, false),
      highlight2D_(emptyBits()), emitted1D_(256, false), emitted2D_(emptyBits())
{
    qRegisterMetaType<std::vector<bool>>();
    qRegisterMetaType<Ot::colour::channel>();
    qRegisterMetaType<ZeStatus>("ZeStatus");
    setBackgroundRole(QPalette::Window);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A fine horizontal stripe behind the plot while it is not yet painted.
    QPixmap stripe(1, 4);
    const QColor window = palette().color(QPalette::Window);
    QPainter painter(&stripe);
    painter.fillRect(0, 0, 1, 2, window.darker(105));
    painter.fillRect(0, 2, 1, 2, window.lighter(105));
    painter.end();
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(stripe));
    setPalette(pal);
    setAutoFillBackground(true);
    if (AppPreferences* prefs = AppPreferences::instance())
        connect(prefs->colour(AppPreferences::ColorWorkspaceHighlight), &GmColor::colorChanged, this,
                &ColourDisplay::highlightColourChanged);
}

ColourDisplay::~ColourDisplay() = default;

void ColourDisplay::setMode(int mode)
{
    mode_ = mode;
}

void ColourDisplay::setChannels(channel horizontal, channel vertical)
{
    counts_.horizontal = horizontal;
    counts_.vertical = vertical;
    counts_.countsOutOfDate = true;
}

void ColourDisplay::setColourBits(int bits)
{
    counts_.setColourBits(bits);
    // With a shift of 3 the mask clears the low three bits, so value 13 takes the flag of value 8.
    // Working in place is fine: the first value of a bin maps to itself and is never changed.
    const int s = counts_.shift;
    // The committed selection moves to the new bins: each takes the flag
    // of its first value.
    if (mode_ == Histogram) {
        const int low = ~((1 << s) - 1);
        for (int i = 0; i < 256; ++i)
            highlight1D_[size_t(i)] = highlight1D_[size_t(i & low)];
    } else {
        const int n = 256 >> s;
        // Shrinking to one pixel per bin and enlarging again gives all pixels of a bin the same
        // colour. Fast transformation picks pixels without blending, so the result stays black or
        // white.
        const QImage coarse = highlight2D_.convertToFormat(QImage::Format_RGB32)
                                  .scaled(n, n, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                  .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        highlight2D_ = emptyBits();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (qRed(coarse.pixel(x, y)) > 127)
                    highlight2D_.setPixel(x, y, 1);
    }
    emitHighlight();
    requestRecount();
}

void ColourDisplay::setStatusFilter(ZeStatus filter)
{
    counts_.countFilter = filter;
    highlightFilter_ = filter;
    counts_.countsOutOfDate = true;
    requestRecount();
    // The selection itself may be unchanged, and emitHighlight would then stay silent; forcing it
    // lets listeners learn the new filter.
    forceEmit_ = true;
    emitHighlight();
    update();
}

void ColourDisplay::valueRange(int a, int c, int extent, int shift, int* lo, int* hi)
{
    // A widget without extent has no pixels to map, and dividing by it must be avoided; the result
    // is the first bin.
    if (extent <= 0) {
        *lo = 0;
        *hi = (1 << shift) - 1;
        return;
    }
    const double unit = 1.0 / extent;
    // For pixels 100 to 200 of 400 and a shift of 3, the values are 63 and 127. The low end drops
    // to 56, the start of its bin, and the high end stays at 127, the end of its bin. In the top
    // bin 256 - 1 gives 255, which still fits a uchar.
    uchar low = uchar(int(std::min(a, c) * unit * 255));
    uchar high = uchar(int(std::max(a, c) * unit * 255));
    low = uchar((low >> shift) << shift);
    high = uchar((((high >> shift) + 1) << shift) - 1);
    *lo = low;
    *hi = high;
}

void ColourDisplay::horizontalRange(int a, int c, int* lo, int* hi) const
{
    valueRange(a, c, width(), counts_.shift, lo, hi);
}

void ColourDisplay::verticalRange(int a, int c, int* lo, int* hi) const
{
    // Pixel rows count downwards and values upwards, so both ends are flipped. valueRange sorts
    // them, so their order does not matter.
    valueRange(height() - a, height() - c, height(), counts_.shift, lo, hi);
}

QPoint ColourDisplay::clamped(const QPoint& p) const
{
    // The far edge is included on purpose: a pointer at x = width() maps to value 255.
    return QPoint(qBound(0, p.x(), width()), qBound(0, p.y(), height()));
}

void ColourDisplay::takeModifiers(Qt::KeyboardModifiers modifiers)
{
    // With neither Shift nor Alt a drag replaces the selection, so the old one is cleared here,
    // before the new pending set is built. Both keys together add, since subtracting() asks for
    // exactly Alt.
    modifiers_ = modifiers & (Qt::ShiftModifier | Qt::AltModifier);
    if (modifiers_ == Qt::NoModifier)
        unHighlight();
}

void ColourDisplay::setPendingRect(int loH, int hiH, int loV, int hiV)
{
    // Both ends are inclusive, and the image row is the vertical value itself; the flip to screen
    // rows happens when painting. Bits set earlier stay set, so a caller that replaces a range
    // must clear the image first.
    for (int v = loV; v <= hiV; ++v)
        for (int h = loH; h <= hiH; ++h)
            pending2D_.setPixel(h, v, 1);
}

// Rebuilds the pending set from scratch on each pointer step, so a drag that shrinks gives bins
// back. The histogram uses the horizontal span between press and current point and ignores y.
void ColourDisplay::recomputePending()
{
    int loH, hiH, loV, hiV;
    if (mode_ == Histogram) {
        std::fill(pending1D_.begin(), pending1D_.end(), false);
        horizontalRange(pressPoint_.x(), currentPoint_.x(), &loH, &hiH);
        for (int i = loH; i <= hiH; ++i)
            pending1D_[size_t(i)] = true;
        return;
    }
    pending2D_.fill(0);
    const int w = width(), h = height();
    const QPoint c = currentPoint_;
    if (pressedInside_) {
        horizontalRange(pressPoint_.x(), c.x(), &loH, &hiH);
        verticalRange(pressPoint_.y(), c.y(), &loV, &hiV);
    } else {
        // A drag from outside selects a full band between the entry edge and the pointer. From the
        // top of a 200 pixel high plot down to y = 50 with a shift of 4, the values 191 to 255
        // widen to 176 to 255, over the full width.
        switch (entryEdge_) {
        case TopEdge:
            horizontalRange(0, w, &loH, &hiH);
            verticalRange(c.y(), 0, &loV, &hiV);
            break;
        case RightEdge:
            horizontalRange(c.x(), w, &loH, &hiH);
            verticalRange(0, h, &loV, &hiV);
            break;
        case BottomEdge:
            horizontalRange(0, w, &loH, &hiH);
            verticalRange(h, c.y(), &loV, &hiV);
            break;
        default:
            horizontalRange(0, c.x(), &loH, &hiH);
            verticalRange(0, h, &loV, &hiV);
            break;
        }
    }
    setPendingRect(loH, hiH, loV, hiV);
}

std::vector<bool> ColourDisplay::combined1D() const
{
    std::vector<bool> set(256);
    for (size_t i = 0; i < 256; ++i)
        set[i] = subtracting() ? (highlight1D_[i] && !pending1D_[i]) : (highlight1D_[i] || pending1D_[i]);
    return set;
}

QImage ColourDisplay::combined2D() const
{
    QImage set = emptyBits();
    for (int y = 0; y < 256; ++y) {
        const uchar* h = highlight2D_.constScanLine(y);
        const uchar* p = pending2D_.constScanLine(y);
        uchar* out = set.scanLine(y);
        // A row is 256 bits, so 32 bytes cover it, and both images share the same bit layout.
        // Committed 11110000 with pending 00111100 gives 11111100 when adding and 11000000 when
        // subtracting.
        for (int i = 0; i < 32; ++i)
            out[i] = subtracting() ? uchar(h[i] & ~p[i]) : uchar(h[i] | p[i]);
    }
    return set;
}

void ColourDisplay::emitHighlight()
{
    if (mode_ == Histogram) {
        const std::vector<bool> set = combined1D();
        if (forceEmit_ || set != emitted1D_) {
            // The empty flag and the emitted copy are updated before the signal, because slots
            // such as the workspace's button update read isHighlightEmpty() while it is being
            // delivered.
            highlightEmpty_ = std::none_of(set.begin(), set.end(), [](bool on) { return on; });
            emitted1D_ = set;
            emit highlightChanged(set, counts_.horizontal, highlightFilter_);
        }
    } else {
        const QImage set = combined2D();
        if (forceEmit_ || set != emitted2D_) {
            bool empty = true;
            for (int y = 0; y < 256 && empty; ++y) {
                const uchar* row = set.constScanLine(y);
                empty = std::all_of(row, row + 32, [](uchar byte) { return byte == 0; });
            }
            highlightEmpty_ = empty;
            emitted2D_ = set;
            emit highlightChanged(set, counts_.horizontal, counts_.vertical, highlightFilter_);
        }
    }
    forceEmit_ = false;
}

void ColourDisplay::commitPending()
{
    if (mode_ == Histogram) {
        // Combine first, then clear: the combination needs the pending set and the modifiers of
        // the drag. The combined set is the same before and after, so no new announcement is
        // needed.
        highlight1D_ = combined1D();
        std::fill(pending1D_.begin(), pending1D_.end(), false);
    } else {
        highlight2D_ = combined2D();
        pending2D_.fill(0);
    }
}

void ColourDisplay::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    emit clickInColourDisplay();
    // This may clear both the committed and the pending set, so it has to come before
    // recomputePending().
    takeModifiers(event->modifiers());
    pressedInside_ = true;
    // Press and current point coincide, so a plain click already selects the whole bin under the
    // pointer.
    pressPoint_ = currentPoint_ = clamped(event->pos());
    recomputePending();
    update();
    emitHighlight();
    dragging_ = true;
}

void ColourDisplay::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A move that reports the left button while the application sees none held is handled as a
    // press. That sets dragging_, so the edge branch below is skipped.
    if (!dragging_ && QGuiApplication::mouseButtons() == Qt::NoButton)
        mousePressEvent(event);
    const QPoint p = clamped(event->pos());
    // Coming in from an edge band: the drag starts at that edge.
    if (!pressedInside_ && !dragging_) {
        // Modifiers are read once, as the drag starts. Changing keys halfway does not switch
        // between adding and subtracting.
        takeModifiers(event->modifiers());
        pressPoint_ = p;
        switch (entryEdge_) {
        case TopEdge: pressPoint_.setY(0); break;
        case RightEdge: pressPoint_.setX(width()); break;
        case BottomEdge: pressPoint_.setY(height()); break;
        default: pressPoint_.setX(0); break;
        }
        dragging_ = true;
    }
    if (dragging_) {
        currentPoint_ = p;
        recomputePending();
        update();
        emitHighlight();
    }
}

void ColourDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a drag has nothing to commit. Otherwise the pending set of the last press
    // or move is committed as it stands, without recomputing it for the release point.
    if (!dragging_)
        return;
    currentPoint_ = clamped(event->pos());
    update();
    dragging_ = false;
    commitPending();
}

void ColourDisplay::colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers)
{
    // The modifiers are kept unmasked here, so any combination other than exactly Shift or exactly
    // Alt starts a new selection.
    modifiers_ = modifiers;
    if (modifiers != Qt::ShiftModifier && modifiers != Qt::AltModifier)
        unHighlight();
    const int s = counts_.shift;
    // Rounds down to the start of the bin: value 77 with a shift of 4 gives 64, and the bin runs
    // to 79.
    const int loH = (channelValue(colour.rgb(), counts_.horizontal) >> s) << s;
    const int hiH = loH + (1 << s) - 1;
    if (mode_ == Histogram) {
        for (int i = loH; i <= hiH; ++i)
            pending1D_[size_t(i)] = true;
    } else {
        const int loV = (channelValue(colour.rgb(), counts_.vertical) >> s) << s;
        setPendingRect(loH, hiH, loV, loV + (1 << s) - 1);
    }
    emitHighlight();
    update();
    commitPending();
}

void ColourDisplay::unHighlight()
{
    // The sets of both modes are cleared, so nothing selected in one mode reappears after a switch
    // to the other.
    std::fill(pending1D_.begin(), pending1D_.end(), false);
    std::fill(highlight1D_.begin(), highlight1D_.end(), false);
    pending2D_.fill(0);
    highlight2D_.fill(0);
    update();
    emit unHighlit();
    // Forced, so that the empty set is announced even if the last emitted one was empty too.
    // Listeners get unHighlit first, then the empty highlight.
    forceEmit_ = true;
    emitHighlight();
}

void ColourDisplay::statusArrayChanged()
{
    // With all four statuses in view a pixel that changes status stays counted, so the costly
    // recount can be skipped.
    if (highlightFilter_ == (ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND))
        return;
    requestRecount();
    update();
}

void ColourDisplay::highlightColourChanged(const QColor&)
{
    update();
}
