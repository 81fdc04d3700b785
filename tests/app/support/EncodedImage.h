// An image's file bytes in a format the toolkit writes, made in memory.
#ifndef ORVANE_ENCODEDIMAGE_H
#define ORVANE_ENCODEDIMAGE_H

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// `format` is the toolkit's name ("PNG", "JPEG"); empty when it cannot write it.
inline QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

#endif
