#include "workspace/PanelScrollArea.h"

#include <QScrollBar>
#include <QStyle>

PanelScrollArea::PanelScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PanelScrollArea::setLimit(const QSize& limit)
{
    if (limit == limit_)
        return;
    limit_ = limit;
    updateGeometry();
}

QSize PanelScrollArea::fullSizeHint() const
{
    const QWidget* contents = widget();
    if (!contents)
        return QSize(0, 0);
    const int frame = 2 * frameWidth();
    return contents->sizeHint().expandedTo(contents->minimumSizeHint()) + QSize(frame, frame);
}

QSize PanelScrollArea::sizeHint() const
{
    QSize hint = fullSizeHint();
    if (!limit_.isValid())
        return hint;
    // A cut one way brings a scroll bar that takes room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (hint.height() > limit_.height())
        hint.rwidth() += bar;
    if (hint.width() > limit_.width())
        hint.rheight() += bar;
    return hint.boundedTo(limit_);
}

QSize PanelScrollArea::minimumSizeHint() const
{
    // Room for both scroll bars and a little of the contents between them.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(4 * bar, 4 * bar).boundedTo(fullSizeHint());
}
