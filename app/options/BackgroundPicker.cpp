/*
 * Paints a stack of overlapping background swatches and lets clicks recolour or reorder them. The
 * list order is the state: entry 0 is the active front swatch, and both painting and hit testing
 * take their squares from swatchRect, so they agree at any widget size. Click signals from the
 * event filter lead to a colour change or a rotation, followed by a repaint and
 * activeBrushChanged.
 */
#include "options/BackgroundPicker.h"

#include "values/GmColor.h"
#include "workspace/MouseClickFilter.h"
#include "workspace/HelpLinks.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
const QString Group = QStringLiteral("BackgroundPicker");

// Units of the swatch grid: n + 1 of them span the widget's inner side.
int unitsFor(int side, int count)
{
    // Two pixels are left out for the border: side 50 with 2 swatches gives 48 / 3 = 16.
    return int(std::lround(double(side - 2) * (1.0 / double(count + 1))));
}

const QPixmap& swapIcon()
{
    // Loaded on first use, since a QPixmap needs the running GUI application and cannot be a
    // global.
    static const QPixmap icon(QStringLiteral(":images/background_swap.png"));
    return icon;
}
}

BackgroundPicker::BackgroundPicker(QWidget* parent) : QWidget(parent)
{
    // These untranslated names form the settings keys, so stored colours survive a change of
    // language; only the labels go through tr().
    const QString primary = QStringLiteral("Primary Background");
    const QString secondary = QStringLiteral("Secondary Background");
    swatches_.append({new GmColor(QColor(0, 0, 255), Group + QLatin1Char('/') + primary, tr("Primary Background"),
                                  true),
                      QPixmap()});
    swatches_.append({new GmColor(QColor(160, 160, 164), Group + QLatin1Char('/') + secondary,
                                  tr("Secondary Background"), true),
                      QPixmap(QStringLiteral(":images/background_checker.png"))});
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    auto* clicks = new MouseClickFilter(this);
    installEventFilter(clicks);
    connect(clicks, &MouseClickFilter::singleClick, this, &BackgroundPicker::singleClickEvent);
    connect(clicks, &MouseClickFilter::doubleClick, this, &BackgroundPicker::doubleClickEvent);

    setToolTip(tr("Select the background color"));
    setWhatsThis(tr("<p><b>Background Picker</b></p><p>Choose the color of the background for areas under the "
                    "delete mask which will appear as background in the <b>Cut-out view</b> or in a <b>Preview "
                    "Cut-out</b>.</p><p>You can choose a color by clicking the colored square towards the bottom "
                    "of the tool palette. Alternatively you can swap back and forth to a checkerboard background "
                    "using the swap arrow.</p>") +
                 learnMoreParagraph(QStringLiteral("4-Orvane_Tools/About_Orvane_Tools.htm")));
}

// Swatch holds a plain pointer because rotate moves entries by value, so the colours are deleted
// here and not by the struct.
BackgroundPicker::~BackgroundPicker()
{
    // Each colour writes itself to the settings store.
    for (const Swatch& swatch : swatches_)
        delete swatch.colour;
}

QBrush BackgroundPicker::brush(int index) const
{
    // An index outside the list gives white, so callers need no check of their own.
    if (index < 0 || index >= swatches_.size())
        return QBrush(Qt::white);
    const Swatch& swatch = swatches_.at(index);
    const QColor colour = swatch.colour->current();
    // An ordinary pixmap supplies its own colours and the brush colour does not show. Should the
    // image fail to load, the pixmap is null and the swatch is painted in its plain colour.
    return swatch.pixmap.isNull() ? QBrush(colour) : QBrush(colour, swatch.pixmap);
}

GmColor* BackgroundPicker::colour(int index) const
{
    return index >= 0 && index < swatches_.size() ? swatches_.at(index).colour : nullptr;
}

// Each swatch is two units wide and sits one unit right of and below the one before it. At 50 by
// 50 the unit is 16, so swatch 0 spans 0 to 32 and swatch 1 spans 16 to 48 on both axes.
QRect BackgroundPicker::swatchRect(int index) const
{
    const int n = swatches_.size();
    const int ux = unitsFor(width(), n);
    const int uy = unitsFor(height(), n);
    // The n + 1 units of the shorter side, centred along the longer one.
    const int u = std::min(ux, uy);
    // At 80 by 50 the units are 26 and 16, so the stack starts at x = 10 * 3 / 2 = 15.
    const int x0 = (ux - u) * (n + 1) / 2;
    const int y0 = (uy - u) * (n + 1) / 2;
    const QPoint corner(x0 + index * u, y0 + index * u);
    return QRect(corner, corner + QPoint(2 * u, 2 * u));
}

QSize BackgroundPicker::sizeHint() const
{
    // The inverse of unitsFor for a unit of 16: two swatches need 16 * 3 + 2 = 50 pixels.
    const int side = 16 * (swatches_.size() + 1) + 2;
    return QSize(side, side);
}

QSize BackgroundPicker::minimumSizeHint() const
{
    return sizeHint();
}

void BackgroundPicker::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QPixmap& icon = swapIcon();
    // The arrow goes into the free corner at the top right, level with the front swatch and ending
    // near the right edge of the rear one.
    painter.drawPixmap(swatchRect(swatches_.size() - 1).right() - icon.width(), swatchRect(0).top(), icon);
    // Back to front, so the active swatch ends on top.
    for (int i = swatches_.size() - 1; i >= 0; --i) {
        const QRect square = swatchRect(i);
        // The white square shows as a one-pixel frame around the brush.
        painter.fillRect(square, Qt::white);
        painter.fillRect(square.adjusted(1, 1, -1, -1), brush(i));
    }
}

void BackgroundPicker::singleClickEvent(const QMouseEvent* event)
{
    const QPoint at = event->pos();
    // Front to back, though the order does not affect the result, as any hit edits the same
    // colour.
    for (int i = 0; i < swatches_.size(); ++i) {
        // Strictly inside: the edges belong to no swatch.
        if (swatchRect(i).adjusted(1, 1, -1, -1).contains(at)) {
            // Whichever square was hit, the chooser edits the front swatch.
            swatches_.first().colour->changeColorSlot();
            update();
            emit activeBrushChanged();
            return;
        }
    }
    // Reached only when no swatch was hit. At 50 by 50, a click at (40, 5) misses both squares and
    // lies right of 25, so it swaps.
    if (at.x() > width() / 2 && at.y() < height()) {
        rotate();
        update();
        emit activeBrushChanged();
    }
}

void BackgroundPicker::doubleClickEvent(const QMouseEvent*)
{
    rotate();
    update();
    emit activeBrushChanged();
}

void BackgroundPicker::rotate()
{
    // Moves the last entry to the front: A, B becomes B, A. Moving a lone swatch would change
    // nothing.
    if (swatches_.size() > 1)
        swatches_.prepend(swatches_.takeLast());
}
