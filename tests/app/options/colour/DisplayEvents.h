// Mouse events with explicit buttons for the colour display (the test
// library's moves carry no buttons), and a reader of selected value ranges.
#ifndef ORVANE_DISPLAYEVENTS_H
#define ORVANE_DISPLAYEVENTS_H

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <utility>
#include <vector>

inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Press at from, one move to to, release there.
inline void drag(QWidget* widget, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

inline void click(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The runs of set flags as inclusive (first, last) value ranges.
inline std::vector<std::pair<int, int>> rangesOf(const std::vector<bool>& flags)
{
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < int(flags.size()); ++i) {
        if (!flags[size_t(i)])
            continue;
        if (!ranges.empty() && ranges.back().second == i - 1)
            ranges.back().second = i;
        else
            ranges.emplace_back(i, i);
    }
    return ranges;
}

#endif
