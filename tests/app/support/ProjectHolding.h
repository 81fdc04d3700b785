// A project stream around one picture: where a hostile image reaches the
// project's reader (the picture's bytes are read where a project keeps an
// image).
#ifndef ORVANE_TESTS_PROJECTHOLDING_H
#define ORVANE_TESTS_PROJECTHOLDING_H

#include "formats/ProjectFile.h"

#include <QByteArray>
#include <QDataStream>
#include <QMetaType>
#include <QString>

namespace projectholding {

// A version 11 project whose one picture (a status image) is `picture`.
inline QByteArray projectHolding(const QByteArray& picture)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(11);
    out << ProjectFile::Magic << qint32(11) << quint16(0);
    out << quint32(QMetaType::QVariantMap) << qint8(0) << quint32(1) << QStringLiteral("statusArray_");
    out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
    out.writeRawData(picture.constData(), picture.size());
    return bytes;
}

}  // namespace projectholding

#endif
