// The flat close button of a docked sub-window's title bar: icon only, a
// square a little larger than a small icon, raised while hovered.
// Main thread only.
#ifndef ORVANE_TITLEBUTTON_H
#define ORVANE_TITLEBUTTON_H

#include <QAbstractButton>

class TitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TitleButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

#endif
