// The size a PNG file declares, read from its first bytes, and the most
// bytes a file of that size can need: a file is read only once its header
// has passed the size rules, and only when it is no larger than its image
// explains. Any thread.
#ifndef ORVANE_PNGHEADER_H
#define ORVANE_PNGHEADER_H

#include <QByteArray>

struct PngHeader {
    qint64 width = 0;
    qint64 height = 0;
    int bitDepth = 0;
    int colourType = 0;

    // The signature and the header chunk.
    static constexpr int Size = 8 + 8 + 13 + 4;

    // Reads the header from a file's first Size bytes (more may follow);
    // false when they are no PNG header.
    bool read(const QByteArray& first);

    // The rows as stored before compression (each with its filter byte),
    // with room for interlacing, for deflate's stored blocks and the chunks
    // they are split into, and MaxOtherBytes of other chunks (colour
    // profiles, text, metadata).
    qint64 largestFileBytes() const;

    static constexpr qint64 MaxOtherBytes = 16 * 1024 * 1024;
};

#endif
