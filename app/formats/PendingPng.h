// Pixels a project's tree holds where the file keeps their PNG bytes, until
// the project writer encodes them: the document hands over a copy of its
// pixels at once, and the long encode runs on the writer's thread while the
// window answers. The file's bytes are those of RgbaFileIo::writePng.
//
// A value type, shared between copies; the pixels never change once made,
// so any thread may read them.
#ifndef ORVANE_PENDINGPNG_H
#define ORVANE_PENDINGPNG_H

#include <QByteArray>
#include <QMetaType>

#include <functional>
#include <memory>
#include <vector>

struct PendingPng {
    // Which a tree gets: the PNG bytes themselves, or pixels to encode.
    enum Timing { EncodedNow, EncodedByWriter };

    int width = 0;
    int height = 0;
    int depth = 8;  // 8: R, G, B, A bytes; 16: R, G, B, A host-order words
    std::shared_ptr<const std::vector<unsigned char>> pixels;  // packed rows

    // A copy of `height` rows of `rowBytes` from `first`; throws
    // std::bad_alloc when the copy cannot be made.
    static PendingPng copyOf(const void* first, int width, int height, int rowBytes, int depth);
    qint64 pixelCount() const { return qint64(width) * height; }
    // Any thread. `rows`, when given, hears the rows encoded so far. Empty
    // when there are no pixels or the encoder failed.
    QByteArray encode(const std::function<void(int rows)>& rows = {}) const;
};

Q_DECLARE_METATYPE(PendingPng)

#endif
