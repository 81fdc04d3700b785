// Lets a drag start in a 20-pixel band beside the colour display: left and
// right of it, and in colour-map mode above and below it. A press in a band
// starts an edge drag; its moves and release are handed to the display as
// if the drag had come in across that edge. Watches the workspace, its
// content, both axis labels and the display. Main thread only.
#ifndef ORVANE_CWSMOUSEEVENTFILTER_H
#define ORVANE_CWSMOUSEEVENTFILTER_H

#include <QObject>
#include <QPoint>

class ColourWorkspace;
class QMouseEvent;
class QWidget;

class CWSMouseEventFilter : public QObject {
    Q_OBJECT
public:
    explicit CWSMouseEventFilter(ColourWorkspace* workspace);

    // The entry edge (ColourDisplay::Edge) of a global point, or -1.
    int bandAt(const QPoint& global) const;
    bool isEdgeDragging() const { return edgeDrag_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCursor(QWidget* widget, int band);
    // Hands the display a move or release at the point when it lies inside
    // the display less its last column and row.
    void forward(QMouseEvent* event);

    ColourWorkspace* workspace_;
    bool edgeDrag_ = false;
    bool inBand_ = false;
    bool forwarding_ = false;
};

#endif
