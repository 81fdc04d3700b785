// Readable failure messages for the toolkit's strings in test expectations.
#ifndef ORVANE_QTPRINTERS_H
#define ORVANE_QTPRINTERS_H

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

#endif
