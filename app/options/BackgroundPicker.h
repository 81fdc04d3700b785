// The two overlapping swatches at the foot of the tool palette that choose
// the background shown behind dropped parts of the cut-out: a colour in
// front (the active background) and a checkerboard behind, with a swap
// arrow. A single click on a swatch lets the user choose the front swatch's
// colour; a click in the right half outside the swatches, or a double click
// anywhere, brings the rear swatch to the front.
//
// Colours persist ("Colors/BackgroundPicker/Primary Background_red" and so
// on, written when the picker is destroyed); which swatch is in front does
// not: every run starts with the colour in front. Main thread only.
#ifndef ORVANE_BACKGROUNDPICKER_H
#define ORVANE_BACKGROUNDPICKER_H

#include <QBrush>
#include <QList>
#include <QPixmap>
#include <QWidget>

class GmColor;
class QMouseEvent;

class BackgroundPicker : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPicker(QWidget* parent = nullptr);
    ~BackgroundPicker() override;

    // The swatch's brush: its colour, or its texture when it has one.
    // Index 0 is the front, active swatch.
    QBrush brush(int index) const;
    int swatchCount() const { return swatches_.size(); }
    GmColor* colour(int index) const;
    // The square of the swatch at that place, both corners included.
    QRect swatchRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After every click the picker handled, changed or not.
    void activeBrushChanged();

private slots:
    void singleClickEvent(const QMouseEvent* event);
    void doubleClickEvent(const QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Swatch {
        GmColor* colour;
        QPixmap pixmap;
    };

    // The rear swatch comes to the front.
    void rotate();

    QList<Swatch> swatches_;
};

#endif
