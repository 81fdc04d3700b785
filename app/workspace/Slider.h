// A horizontal slider with two nudge buttons (used by the navigator).
// Main thread only.
#ifndef ORVANE_SLIDER_H
#define ORVANE_SLIDER_H

#include <QWidget>

class QBoxLayout;
class QIcon;
class QSlider;

class Slider : public QWidget {
    Q_OBJECT
public:
    Slider();

    // Replaces the nudge buttons: down at the left, up at the right.
    void setNudgeIcons(const QIcon& downIcon, const QIcon& upIcon);
    void setToolTips(const QString& sliderTip, const QString& downTip, const QString& upTip);
    QSlider* slider() const { return slider_; }
    QBoxLayout* boxLayout() const { return layout_; }

signals:
    void requestNudgeUp();
    void requestNudgeDown();

private slots:
    // With a receiver of the request signal it is emitted; otherwise the
    // slider moves by one single step.
    void nudgeUp();
    void nudgeDown();

private:
    QSlider* slider_;
    QBoxLayout* layout_;
};

#endif
