// The label beside an axis of the colour display: the channel's name, drawn
// across a horizontal axis or upward along a vertical one; a vertical label
// of a workspace in histogram mode reads "Frequency (name)". Main thread only.
#ifndef ORVANE_AXISWIDGET_H
#define ORVANE_AXISWIDGET_H

#include <QStringList>
#include <QWidget>

#include "colourSpace.h"

class AxisWidget : public QWidget {
    Q_OBJECT
public:
    explicit AxisWidget(QWidget* parent = nullptr);

    // The names that size the label: the longest text it may show decides,
    // "Frequency (name)" included along a vertical axis, measured in the
    // language and font in use.
    void setLabels(const QStringList& labels);
    // The least length along a vertical axis, however short the texts.
    void setLeastLength(int length);
    void setChannel(Ot::colour::channel channel);
    void setOrientation(Qt::Orientation orientation);
    Ot::colour::channel channel() const { return channel_; }
    Qt::Orientation orientation() const { return orientation_; }
    // The text shown now.
    QString labelText() const;
    // The channel's translated name; empty for an unknown value.
    static QString channelName(int channel);

    QSize sizeHint() const override;
    // Along a vertical axis, the whole of the longest text: a layout never
    // cuts the label.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Qt::Orientation orientation_ = Qt::Horizontal;
    Ot::colour::channel channel_ = Ot::colour::hue;
    QStringList labels_;
    int leastLength_ = 0;
    mutable QSize hint_;
};

#endif
