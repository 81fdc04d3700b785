// Walks a project's variant tree in its stream form before the toolkit
// reads it, so that a damaged or hostile file cannot make the toolkit
// reserve memory for counts the file cannot hold, recurse without limit, or
// decode an embedded image of another format or of a size its data cannot
// fill. Only the value types a document tree uses are accepted, in the type
// numbering of stream format 11 (the toolkit's Qt 4 numbering). Any thread;
// no toolkit value is built.
#ifndef ORVANE_PROJECTSTREAMCHECK_H
#define ORVANE_PROJECTSTREAMCHECK_H

#include <QByteArray>
#include <QDataStream>

class ProjectStreamCheck {
public:
    // True when one variant starting at `offset` is well formed, every count
    // and length fits in the bytes that follow it, nesting stays within
    // `MaxDepth`, and the variant ends exactly at the end of `bytes`.
    static bool isSound(const QByteArray& bytes, qint64 offset);

    // True when `png` is a PNG file that the check of an embedded image
    // accepts (signature, chunks to IEND, a size within the caps), and
    // nothing follows it.
    static bool isSoundPng(const QByteArray& png);

    static const int MaxDepth = 32;

private:
    explicit ProjectStreamCheck(const QByteArray& bytes, qint64 offset);

    bool variant(int depth);
    bool value(quint32 type, int depth);
    bool userValue(const QByteArray& name);
    bool map(int depth);
    bool list(int depth);
    bool string();
    bool byteArray(QByteArray* into = nullptr);
    bool image();
    bool png();
    // The pixel bytes a PNG header at `at` declares (no filter bytes), -1
    // when it is malformed or over the pixel cap.
    qint64 pngPixelBytes(qint64 at) const;
    bool painterPath();
    bool skip(qint64 n);
    bool count(quint32& n, qint64 minimumEach);
    qint64 remaining() const { return bytes_.size() - pos_; }
    quint32 readU32();

    const QByteArray& bytes_;
    qint64 pos_;
    bool ok_ = true;
};

#endif
