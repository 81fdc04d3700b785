// Readable failure messages for the toolkit's strings in test expectations.
#ifndef ORVANE_QTPRINTERS_H
#define ORVANE_QTPRINTERS_H

#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

// "(x, y, width x height)", for a rectangle in a failure message or trace.
inline std::string str(const QRect& rect)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

#endif
