// ColourDisplay: the plot, the selection over it, and the background menu.
#include "options/colour/ColourDisplay.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "workspace/WorkspaceHooks.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The plot is drawn with one pixel per channel value and stretched to the widget at the end, so
// the drawing code needs no widget size.
constexpr int Plot = 256;

// Any index out of range gives grey. The -1 stored after a dismissed menu relies on this.
const QColor& backgroundOf(int index)
{
    static const QColor colours[] = {QColor(240, 240, 240), QColor(255, 255, 224), QColor(240, 255, 255)};
    return (index >= 0 && index < 3) ? colours[index] : colours[0];
}

}  // namespace

QColor ColourDisplay::backgroundColour() const
{
    return backgroundOf(background_);
}

QColor ColourDisplay::highlightColour() const
{
    // Read afresh on each call, so a repaint is enough to show a changed preference. Without
    // preferences the selection is yellow.
    if (AppPreferences* prefs = AppPreferences::instance())
        return prefs->colour(AppPreferences::ColorWorkspaceHighlight)->current();
    return QColor(Qt::yellow);
}

void ColourDisplay::paintEvent(QPaintEvent*)
{
    GmModel* model = model_;
    // The first paint hands the highlight colour to the status array, once.
    if (colourPushPending_) {
        model->statusArray()->highlightColourChanged(highlightColour());
        colourPushPending_ = false;
    }
    // Counting waits until here, so several changes between two paints cost one recount. The
    // request is cleared before counting.
    if (recountRequested_ || counts_.countsOutOfDate) {
        recountRequested_ = false;
        counts_.recountDocument(model);
    }
    QPixmap plot(Plot, Plot);
    QPainter plotPainter(&plot);
    const QColor background = backgroundColour();
    if (mode_ == Histogram)
        drawHistogram(plotPainter, background);
    else
        drawColourMap(plotPainter, background);
    drawSelection(plotPainter);
    plotPainter.end();
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), plot, QRect(0, 0, Plot, Plot));
}

// One column per horizontal bin, a segment per vertical bin from the lowest
// value up, the column's height proportional to the root of its count.
void ColourDisplay::drawHistogram(QPainter& painter, const QColor& background)
{
    painter.fillRect(0, 0, Plot, Plot, background);
    // Zero means nothing was counted. Leaving now keeps the background and avoids dividing by a
    // zero root below.
    const unsigned largest = counts_.largestColumn();
    if (largest == 0)
        return;
    const int n = counts_.binsPerAxis();
    const float root = std::sqrt(float(largest));
    const float W = Plot, H = Plot;
    QPen pen(Qt::SolidLine);
    pen.setWidthF(W / float(n));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    unsigned total = 0;
    int column = -1;
    for (const auto& entry : counts_.bins) {
        // The running total restarts when the horizontal bin changes, so the entries of one column
        // must follow each other in the container.
        if (entry.first.h != column) {
            column = entry.first.h;
            total = 0;
        }
        pen.setColor(QColor::fromRgb(counts_.binColour(entry.first, entry.second)));
        painter.setPen(pen);
        // The centre of the column: with 32 bins, bin 3 lies at 3 * 8 + 4 = 28, and the 8 pixel
        // wide pen covers 24 to 32.
        const float x = float(entry.first.h) * W * (1.0f / float(n)) + (1.0f / float(n)) * W * 0.5f;
        // The root is taken of the running total, not of each count, so segments join. With a
        // largest column of 100, counts of 25 and then 39 run from y = 256 to 128 and on to 51.2.
        const float from = (1.0f - (total != 0 ? std::sqrt(float(total)) / root : 0.0f)) * H;
        const float to = (1.0f - std::sqrt(float(total + entry.second.count)) / root) * H;
        painter.drawLine(QPointF(x, from), QPointF(x, to));
        total += entry.second.count;
    }
}

void ColourDisplay::drawColourMap(QPainter& painter, const QColor& background)
{
    const int n = counts_.binsPerAxis();
    const QImage bins = counts_.mapImage(background).copy(0, 0, n, n);
    // Scaling without smoothing keeps each bin a block of one colour, 8 x 8 pixels for 32 bins.
    painter.drawImage(0, 0, bins.scaled(Plot, Plot, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void ColourDisplay::drawSelection(QPainter& painter)
{
    const QColor pen = QColor::fromRgba(GmStatusArray::displayColour(highlightColour(), 0.85));
    if (mode_ == Histogram) {
        painter.setPen(pen);
        // Uses the combined set, so a drag in progress is shown before it is committed. Bins are
        // flagged whole, so their one pixel lines form solid bands.
        const std::vector<bool> shown = combined1D();
        for (int i = 0; i < 256; ++i)
            if (shown[size_t(i)])
                painter.drawLine(i, 0, i, Plot);
        return;
    }
    // Value 0 at the bottom.
    const QImage shown = combined2D();
    QImage marks(Plot, Plot, QImage::Format_ARGB32);
    marks.fill(Qt::transparent);
    // The row is flipped here: value 0 goes to row 255 and value 255 to row 0. Unselected pixels
    // stay transparent and let the map show through.
    for (int v = 0; v < 256; ++v)
        for (int h = 0; h < 256; ++h)
            if (shown.pixelIndex(h, v))
                marks.setPixel(h, Plot - 1 - v, pen.rgba());
    painter.drawImage(0, 0, marks);
}

void ColourDisplay::contextMenuEvent(QContextMenuEvent* event)
{
    const char* texts[] = {QT_TRANSLATE_NOOP("ColourDisplay", "Gray background"),
                           QT_TRANSLATE_NOOP("ColourDisplay", "Yellow background"),
                           QT_TRANSLATE_NOOP("ColourDisplay", "Blue background")};
    QMenu menu;
    QList<QAction*> actions;
    // The position in the menu becomes the background index, so the texts must keep the order of
    // backgroundOf() and of the Background enum.
    for (int i = 0; i < 3; ++i) {
        QPixmap swatch(16, 16);
        swatch.fill(backgroundOf(i));
        QAction* action = menu.addAction(QIcon(swatch), QCoreApplication::translate("ColourDisplay", texts[i]));
        action->setCheckable(true);
        action->setChecked(i == background_);
        actions.append(action);
    }
    QAction* chosen = nullptr;
    // Records the choice in a local while the menu runs. It stays null if nothing is triggered,
    // and indexOf() then gives -1.
    connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
    WorkspaceHooks::execMenu(&menu, event->globalPos());
    // Dismissing the menu leaves no index: grey, and nothing checked next time.
    const int index = actions.indexOf(chosen);
    if (index != background_) {
        background_ = index;
        update();
    }
}
