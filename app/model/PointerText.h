// Engine handles in the log: "0x" and hexadecimal digits, "0x0" for none.
#ifndef ORVANE_POINTERTEXT_H
#define ORVANE_POINTERTEXT_H

#include <QString>

inline QString pointerText(const void* pointer)
{
    return QStringLiteral("0x") + QString::number(quintptr(pointer), 16);
}

#endif
