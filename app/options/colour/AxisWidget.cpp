/*
 * Draws one channel name centred beside an axis and tells the layout how much room it needs. The
 * text drawn depends on the current channel and on the workspace's display mode, while the size
 * depends on the labels given beforehand. Both use frequencyOf, so the measured wording matches
 * the drawn one. Sizes are worked out as if the text were horizontal and turned at the end for a
 * vertical axis. The result is cached in hint_, where an invalid size means it has to be measured
 * again.
 */
#include "options/colour/AxisWidget.h"

#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

AxisWidget::AxisWidget(QWidget* parent) : QWidget(parent) {}

void AxisWidget::setLabels(const QStringList& labels)
{
    labels_ = labels;
    hint_ = QSize();
    updateGeometry();
    update();
}

void AxisWidget::setLeastLength(int length)
{
    leastLength_ = length;
    updateGeometry();
}

void AxisWidget::setChannel(Ot::colour::channel channel)
{
    channel_ = channel;
    // A repaint is enough: the size comes from labels_, not from the current channel.
    update();
}

void AxisWidget::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    hint_ = QSize();
    updateGeometry();
    update();
}

QString AxisWidget::channelName(int channel)
{
    switch (channel) {
    case Ot::colour::hue: return tr("Hue");
    case Ot::colour::lightness: return tr("Lightness");
    case Ot::colour::saturation: return tr("Saturation");
    case Ot::colour::red: return tr("Red");
    case Ot::colour::green: return tr("Green");
    case Ot::colour::blue: return tr("Blue");
    case Ot::colour::nonRgb: return tr("Non RGB");
    default: return QString();
    }
}

// A vertical label of a workspace in histogram mode wraps the name.
static QString frequencyOf(const QString& name)
{
    return AxisWidget::tr("Frequency (") + name + QLatin1Char(')');
}

QString AxisWidget::labelText() const
{
    const QString name = channelName(channel_);
    // The label sits in the workspace's content widget, which the frame may
    // wrap: the nearest workspace above it decides.
    ColourWorkspace* workspace = nullptr;
    for (QWidget* w = parentWidget(); w && !workspace; w = w->parentWidget())
        workspace = qobject_cast<ColourWorkspace*>(w);
    // Without a workspace above it, the label falls back to the plain name.
    if (orientation_ == Qt::Vertical && workspace && workspace->display()->mode() == ColourDisplay::Histogram)
        return frequencyOf(name);
    return name;
}

QSize AxisWidget::sizeHint() const
{
    if (!hint_.isValid()) {
        // Starting from a valid size means that even an empty label list gives a hint that can be
        // cached.
        QSize hint(1, 1);
        const QFontMetrics metrics(font());
        for (const QString& label : labels_) {
            hint = hint.expandedTo(metrics.boundingRect(label).size());
            // The longer wording is measured whatever the display mode, so switching to the
            // histogram needs no new layout.
            if (orientation_ == Qt::Vertical)
                hint = hint.expandedTo(metrics.boundingRect(frequencyOf(label)).size());
        }
        hint.rwidth() += 10;
        hint.setWidth(qMax(hint.width(), leastLength_));
        // For example, a longest text of 90 by 14 with no least length becomes 100 by 14, and 14
        // by 100 along a vertical axis.
        hint_ = orientation_ == Qt::Vertical ? hint.transposed() : hint;
    }
    return hint_;
}

QSize AxisWidget::minimumSizeHint() const
{
    // With no layout set, QWidget gives an invalid size here, which puts no lower limit on a
    // horizontal label.
    if (orientation_ != Qt::Vertical)
        return QWidget::minimumSizeHint();
    return sizeHint();
}

void AxisWidget::changeEvent(QEvent* event)
{
    // The texts' lengths follow the font and the language.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange) {
        hint_ = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void AxisWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = labelText();
    const QFontMetrics metrics(font());
    const QSize size = orientation_ == Qt::Vertical ? this->size().transposed() : this->size();
    const QSize label = metrics.boundingRect(text).size();
    const int x0 = (size.width() - label.width()) / 2;
    // drawText takes the baseline, so the ascent is added to the top of the centred text.
    const int y0 = metrics.ascent() + (size.height() - label.height()) / 2;
    if (orientation_ == Qt::Horizontal) {
        painter.drawText(x0, y0, text);
    } else {
        // Moves the origin to the text's lower end before turning it. In a 20 by 120 widget with a
        // text of 80 by 14 and ascent 11, x0 is 20 and y0 is 14: the text starts at (14, 100) and
        // runs up to y = 20.
        painter.translate(y0, label.width() + x0);
        painter.rotate(-90);
        painter.drawText(0, 0, text);
    }
}
