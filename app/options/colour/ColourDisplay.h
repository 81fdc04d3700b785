// The square plot of the colour workspace: the colours of the working image
// (or of the active patch) whose status passes the view filter, as a
// histogram along one channel or as a map over two channels of one family,
// and the selection of colour ranges on it. A drag selects whole bins
// (Shift adds, Alt subtracts), the Color Sampler selects a sampled colour's
// bin; every change is announced as a highlight: 256 flags by horizontal
// value (histogram) or a 256 x 256 one-bit image by (horizontal, vertical)
// value (map), with the highlight status filter.
//
// Selections and counts are held in channel values 0..255, y = 0 at the
// bottom; widget pixels only matter while mapping the pointer. Counts are
// recomputed lazily at the next paint. Main thread only.
//
// Its methods: ColourDisplay.cpp (state, pointer), ColourDisplayPaint.cpp (plot, menu).
#ifndef ORVANE_COLOURDISPLAY_H
#define ORVANE_COLOURDISPLAY_H

#include <QFrame>
#include <QImage>

#include <vector>

#include "colourSpace.h"
#include "options/colour/ColourCounts.h"
#include "zembra.h"

class GmModel;

class ColourDisplay : public QFrame {
    Q_OBJECT
public:
    enum Mode { Histogram = 0, ColourMap = 1 };
    enum Edge { TopEdge = 0, RightEdge = 1, BottomEdge = 2, LeftEdge = 3 };
    // The background index's colours; any other index paints grey.
    enum Background { GreyBackground = 0, YellowBackground = 1, BlueBackground = 2 };

    explicit ColourDisplay(GmModel* model, QWidget* parent = nullptr);
    ~ColourDisplay() override;

    int mode() const { return mode_; }
    // The caller then clears the selection and repaints.
    void setMode(int mode);
    void setChannels(Ot::colour::channel horizontal, Ot::colour::channel vertical);
    Ot::colour::channel horizontalChannel() const { return counts_.horizontal; }
    Ot::colour::channel verticalChannel() const { return counts_.vertical; }
    // 4..8 bits per axis; the committed selection is re-quantised to the new bins.
    void setColourBits(int bits);
    // Filters both the counts and the highlight; announces the highlight again.
    void setStatusFilter(ZeStatus filter);
    ZeStatus statusFilter() const { return highlightFilter_; }
    // The next paint recounts.
    void requestRecount() { recountRequested_ = true; }
    bool isHighlightEmpty() const { return highlightEmpty_; }

    // Where a drag that comes in from an edge band started; written by the
    // workspace's mouse filter before the display sees the drag.
    void setEntryEdge(int edge) { entryEdge_ = edge; }
    void setPressedInside(bool inside) { pressedInside_ = inside; }
    int backgroundIndex() const { return background_; }
    QColor backgroundColour() const;

    // Read access (the workspace and tests): counts as of the last paint,
    // the committed selection, the last announced sets.
    const ColourCounts& counts() const { return counts_; }
    const std::vector<bool>& highlight1D() const { return highlight1D_; }
    const QImage& highlight2D() const { return highlight2D_; }
    const std::vector<bool>& lastEmitted1D() const { return emitted1D_; }
    const QImage& lastEmitted2D() const { return emitted2D_; }

    // A widget pixel range (a, c) over extent pixels as a value range,
    // widened to whole bins of the shift; the caller flips vertical ranges.
    static void valueRange(int a, int c, int extent, int shift, int* lo, int* hi);

signals:
    void clickInColourDisplay();
    void highlightChanged(const std::vector<bool>& set, Ot::colour::channel channel, ZeStatus filter);
    void highlightChanged(const QImage& set, Ot::colour::channel horizontal, Ot::colour::channel vertical,
                          ZeStatus filter);
    void unHighlit();

public slots:
    void colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers);
    void unHighlight();
    void statusArrayChanged();
    void highlightColourChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPoint clamped(const QPoint& p) const;
    bool subtracting() const { return modifiers_ == Qt::AltModifier; }
    void takeModifiers(Qt::KeyboardModifiers modifiers);
    void horizontalRange(int a, int c, int* lo, int* hi) const;
    void verticalRange(int a, int c, int* lo, int* hi) const;
    void setPendingRect(int loH, int hiH, int loV, int hiV);
    void recomputePending();
    // The committed selection with the pending one added, or subtracted
    // while exactly Alt is held: what the plot shows and what is announced.
    std::vector<bool> combined1D() const;
    QImage combined2D() const;
    QColor highlightColour() const;
    void emitHighlight();
    void commitPending();
    void drawHistogram(QPainter& painter, const QColor& background);
    void drawColourMap(QPainter& painter, const QColor& background);
    void drawSelection(QPainter& painter);

    GmModel* model_;
    ColourCounts counts_;
    int mode_ = Histogram;
    bool pressedInside_ = false;
    bool dragging_ = false;
    QPoint pressPoint_;
    QPoint currentPoint_;
    int entryEdge_ = TopEdge;
    Qt::KeyboardModifiers modifiers_;
    std::vector<bool> pending1D_;
    QImage pending2D_;  // Format_Mono, pixel (h, v)
    std::vector<bool> highlight1D_;
    QImage highlight2D_;
    std::vector<bool> emitted1D_;
    QImage emitted2D_;
    ZeStatus highlightFilter_ = ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND;
    bool recountRequested_ = false;
    bool colourPushPending_ = true;
    bool highlightEmpty_ = true;
    bool forceEmit_ = false;
    int background_ = GreyBackground;
};

Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(Ot::colour::channel)

#endif
