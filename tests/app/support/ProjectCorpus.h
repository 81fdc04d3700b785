// Damaged project files made from a good one: every truncation point, byte
// flips at spread positions and in the header, and streams whose length
// prefixes or types are wrong. Generated in the test, never stored.
#ifndef ORVANE_PROJECTCORPUS_H
#define ORVANE_PROJECTCORPUS_H

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

struct CorpusCase {
    QString name;
    QByteArray bytes;
};

// A header of the current format followed by whatever `body` streams.
inline QByteArray projectStream(const std::function<void(QDataStream&)>& body, qint32 magic = 0x08E11602,
                                qint32 version = 11)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(11);
    out << magic << version << quint16(0);
    body(out);
    return bytes;
}

// Every prefix of the file (the empty one included), except the file itself.
inline void addTruncations(std::vector<CorpusCase>& corpus, const QByteArray& good, int step = 1)
{
    for (int n = 0; n < good.size(); n += step)
        corpus.push_back({QStringLiteral("truncated at %1").arg(n), good.left(n)});
}

// Single bytes flipped at `count` positions spread over the file (the
// header always included), with three different masks.
inline void addByteFlips(std::vector<CorpusCase>& corpus, const QByteArray& good, int count)
{
    const unsigned char masks[] = {0x01, 0x80, 0xFF};
    std::vector<int> positions;
    for (int i = 0; i < 12 && i < good.size(); ++i)
        positions.push_back(i);
    for (int k = 0; k < count; ++k)
        positions.push_back(int((quint64(k) * 7919u + 13u) % quint64(good.size())));
    int m = 0;
    for (int p : positions) {
        QByteArray bytes = good;
        bytes[p] = char(bytes[p] ^ masks[m++ % 3]);
        corpus.push_back({QStringLiteral("flip at %1").arg(p), bytes});
    }
}

// Hand-made trees: huge counts and lengths, unknown types, wrong value types.
inline void addMalformedTrees(std::vector<CorpusCase>& corpus)
{
    auto variantHeader = [](QDataStream& out, quint32 type) { out << type << qint8(0); };
    // A list claiming 2^31 - 1 entries, then a map claiming 2^32 - 1 pairs.
    corpus.push_back({"huge list count", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantList);
                          out << quint32(0x7FFFFFFF) << quint32(QMetaType::Int) << qint8(0) << qint32(1);
                      })});
    corpus.push_back({"huge map count", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(0xFFFFFFFE);
                      })});
    corpus.push_back({"huge string length", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << quint32(0x7FFFFFF0);
                      })});
    corpus.push_back({"huge byte array", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("segImg_");
                          variantHeader(out, QMetaType::QByteArray);
                          out << quint32(0x7FFFFFF0) << quint32(0);
                      })});
    corpus.push_back({"huge polygon", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("qpoly_");
                          variantHeader(out, 127);  // a user type, by name
                          out << QByteArray("QPolygonF", 10) << quint32(0x7FFFFFFF) << 1.0 << 2.0;
                      })});
    corpus.push_back({"unknown user type", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("path_");
                          variantHeader(out, 127);
                          out << QByteArray("NoSuchType", 11) << quint32(5);
                      })});
    corpus.push_back({"unknown type id", projectStream([&](QDataStream& out) {
                          variantHeader(out, 0x7FFF0000);
                          out << quint32(5);
                      })});
    // Far deeper than any document: a recursive reader would run out of stack.
    corpus.push_back({"deeply nested lists", projectStream([&](QDataStream& out) {
                          for (int i = 0; i < 200000; ++i) {
                              variantHeader(out, 9);
                              out << quint32(1);
                          }
                          variantHeader(out, QMetaType::Int);
                          out << qint32(1);
                      })});
    corpus.push_back({"painter path element of no kind", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("path_");
                          variantHeader(out, 127);
                          out << QByteArray("QPainterPath", 13) << qint32(1) << qint32(9) << 1.0 << 2.0 << qint32(0)
                              << qint32(0);
                      })});
    corpus.push_back({"embedded image of another format", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("statusArray_");
                          variantHeader(out, QMetaType::QImage);
                          out << qint32(1);
                          out.writeRawData("BM\x3a\0\0\0", 6);
                      })});
    corpus.push_back({"document is a list", projectStream([&](QDataStream& out) {
                          out << QVariant(QVariantList{1, 2, 3});
                      })});
    // A PNG header announcing a 60000 x 60000 image with no data after it.
    corpus.push_back({"huge image", projectStream([&](QDataStream& out) {
                          variantHeader(out, QMetaType::QVariantMap);
                          out << quint32(1) << QStringLiteral("statusArray_");
                          variantHeader(out, QMetaType::QImage);
                          out << qint32(1);
                          const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                                       'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60,
                                                       8, 6, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
                          out.writeRawData(reinterpret_cast<const char*>(png), int(sizeof(png)));
                      })});
}

#endif
