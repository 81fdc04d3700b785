// Readable failure messages for the toolkit's strings in test expectations.
#ifndef ORVANE_QTPRINTERS_H
#define ORVANE_QTPRINTERS_H

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

#endif
