#include "shell/ElidingStatusBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStyleOption>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

}  // namespace

ElidingStatusBar::ElidingStatusBar(QWidget* parent) : QStatusBar(parent)
{
}

QRect ElidingStatusBar::messageRect() const
{
    // The same room QStatusBar gives its message: the permanent widgets
    // follow it, the first one shown ends it.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int left = 6;
    int right = width() - 12;
    if (const QSizeGrip* grip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (grip->isVisible()) {
            if (rtl)
                left = grip->x() + grip->width();
            else
                right = grip->x();
        }
    }
    // Permanent widgets are placed right of (in a right-to-left layout,
    // left of) every other child; the nearest shown one bounds the message.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || qobject_cast<QSizeGrip*>(child))
            continue;
        if (rtl)
            left = qMax(left, child->x() + child->width() + 2);
        else
            right = qMin(right, child->x() - 2);
    }
    return QRect(left, 0, qMax(0, right - left), height());
}

QString ElidingStatusBar::shownMessage() const
{
    return elidedAtWord(currentMessage(), fontMetrics(), messageRect().width());
}

QString ElidingStatusBar::elidedAtWord(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString tail;
    // A figure such as "1:4" or "36%": digits and marks, no letters (a
    // file name with digits is a word like the others).
    static const QRegularExpression figure(QStringLiteral("^\\W*\\d[\\d\\W]*$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    if (words.size() > 1 && figure.match(words.last()).hasMatch())
        tail = QLatin1Char(' ') + words.takeLast();
    while (words.size() > 1) {
        words.removeLast();
        const QString shown = words.join(QLatin1Char(' ')) + QLatin1Char(' ') + kEllipsis + tail;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    // Not even the first word with the mark fits: it is cut in itself, the
    // figure still after it.
    const QString first = words.isEmpty() ? text : words.first();
    const int room = width - metrics.horizontalAdvance(tail);
    return metrics.elidedText(first + QLatin1Char(' ') + kEllipsis, Qt::ElideRight, qMax(0, room)) + tail;
}

void ElidingStatusBar::paintEvent(QPaintEvent* event)
{
    const QString message = currentMessage();
    if (message.isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // QStatusBar's own painting with a message: the panel, the frames of
    // the permanent widgets, then the text; here the text is cut at a word.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    // While a message shows, the shown children are the permanent widgets.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || qobject_cast<QSizeGrip*>(child))
            continue;
        QStyleOption frame(0);
        frame.rect = child->geometry().adjusted(-1, -1, 1, 1);
        frame.palette = palette();
        frame.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
    }
    const QRect room = messageRect();
    painter.setPen(palette().windowText().color());
    painter.drawText(room, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     elidedAtWord(message, fontMetrics(), room.width()));
}
