/*
 * Exercises the project file format from both ends: a ten-byte big-endian header followed by one
 * streamed QVariant tree. A small document goes through written() and readBytes(), which run the
 * writer and the reader over memory buffers, and the tests then compare the tree that comes back
 * or the status given for altered bytes. Saving is tested on real files in a temporary folder, and
 * the stream check is also called directly on whole streams and on PNG data. smallDocument() also
 * registers the stream types, so tests call it before they stream or read a tree.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "ImageBombs.h"
#include "ProjectCorpus.h"
#include "formats/ProjectFile.h"
#include "formats/ProjectStreamCheck.h"
#include "model/StreamTypes.h"

namespace {

// A value type the toolkit knows but cannot stream.
struct Unstreamable {
    int n = 0;
};

QPolygonF triangle()
{
    return QPolygonF(QVector<QPointF>{{1, 1}, {4, 1}, {2, 3}});
}

// The tree mixes an image, a path and plain values with a polygon that sits in a map, inside a
// map, inside a list, so a round trip has to descend through both kinds of container.
QVariantMap smallDocument()
{
    // Done on every call because a test may be run alone or in any order.
    registerStreamTypes();
    QImage statuses(5, 3, QImage::Format_Indexed8);
    // The colour table must reach past index 2, the value every pixel gets next; a new QImage
    // holds uninitialised pixels until it is filled.
    statuses.setColorCount(256);
    statuses.fill(2);
    QPainterPath path;
    path.moveTo(1, 2);
    path.lineTo(4, 6);
    QVariantMap polygon;
    polygon["qpoly_"] = QVariant::fromValue(triangle());
    polygon["openness_"] = 1;
    QVariantMap target;
    target["type"] = 1;
    target["poly_"] = polygon;
    return QVariantMap{{"resolution_", 2},
                       {"statusArray_", statuses},
                       {"imageSmeg_", QVariantMap{{"isChecked_", true}}},
                       {"path_", QVariant::fromValue(path)},
                       {"arrowTargetList", QVariantList{target}}};
}

// An ASSERT cannot be used in a function that returns a value, so a failed write is only recorded
// and the caller goes on with whatever bytes reached the buffer.
QByteArray written(quint16 check, const QVariant& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ProjectFile::write(buffer, check, document));
    return bytes;
}

ProjectFile::Contents readBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    // QBuffer ignores setData() once it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ProjectFile::read(buffer);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The macro specialises a Qt template, so it stands at global scope, and it must come before the
// first QVariant::fromValue of the type.
Q_DECLARE_METATYPE(Unstreamable)

TEST(ProjectFile, HeaderIsBigEndianMagicVersionAndCheckValue)
{
    const QByteArray bytes = written(0xBEEF, smallDocument());
    ASSERT_GT(bytes.size(), 10);
    // Four bytes of magic, four of version (0x0B is 11) and two of check value; the two halves of
    // BEEF differ, so swapped bytes would show.
    EXPECT_EQ(bytes.left(10), QByteArray::fromHex("08E11602" "0000000B" "BEEF"));
}

TEST(ProjectFile, TreeRoundTripsWithShapesAndImages)
{
    const QVariantMap document = smallDocument();
    const ProjectFile::Contents c = readBytes(written(7, document));
    ASSERT_EQ(c.status, ProjectFile::Ok);
    EXPECT_EQ(c.version, 11);
    EXPECT_EQ(c.checkValue, 7);
    const QVariantMap back = c.document.toMap();
    EXPECT_EQ(back.keys(), document.keys());
    EXPECT_EQ(back["statusArray_"].value<QImage>(), document["statusArray_"].value<QImage>());
    EXPECT_EQ(back["path_"].value<QPainterPath>(), document["path_"].value<QPainterPath>());
    // value(0) on an empty list gives an invalid variant, so a lost list fails the comparison
    // below instead of reading out of range.
    const QVariantMap target = back["arrowTargetList"].toList().value(0).toMap();
    EXPECT_EQ(target["poly_"].toMap()["qpoly_"].value<QPolygonF>(), triangle());
}

TEST(ProjectFile, VersionsEightToElevenReadAlikeOthersAreRefused)
{
    const QVariantMap document = smallDocument();
    struct Row {
        qint32 version;
        ProjectFile::Status status;
    };
    // Both ends of the accepted range are tested with their neighbours outside it, 7 and 12; -1
    // shows that the field is read as signed.
    const Row rows[] = {{8, ProjectFile::Ok},
                        {9, ProjectFile::Ok},
                        {10, ProjectFile::Ok},
                        {11, ProjectFile::Ok},
                        {7, ProjectFile::UnsupportedVersion},
                        {12, ProjectFile::UnsupportedVersion},
                        {-1, ProjectFile::UnsupportedVersion}};
    for (const Row& row : rows) {
        const QByteArray bytes =
            projectStream([&](QDataStream& out) { out << QVariant(document); }, ProjectFile::Magic, row.version);
        const ProjectFile::Contents c = readBytes(bytes);
        EXPECT_EQ(c.status, row.status) << row.version;
        // The version is reported even when it is refused.
        EXPECT_EQ(c.version, row.version);
        if (row.status == ProjectFile::Ok) {
            EXPECT_EQ(c.document.toMap().keys(), document.keys()) << row.version;
        }
    }
}

TEST(ProjectFile, LittleEndianMagicAndOtherFilesAreNotProjects)
{
    QByteArray littleEndian = written(0, smallDocument());
    // The magic 08 E1 16 02 with its four bytes reversed; the rest of the file stays as written.
    littleEndian.replace(0, 4, QByteArray::fromHex("0216E108"));
    // The last case is three bytes of value 8: it starts like the magic but is too short to hold
    // it.
    const QByteArray cases[] = {littleEndian, QByteArray(), QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray(3, 8)};
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(readBytes(bytes).status, ProjectFile::NotAProject) << bytes.toHex().toStdString();
}

TEST(ProjectFile, TrailingBytesOrANonMapTreeAreDamage)
{
    const QByteArray good = written(0, smallDocument());
    EXPECT_EQ(readBytes(good + QByteArray(1, 0)).status, ProjectFile::Damaged);
    // The header and the streamed integer are both well formed here, so the refusal comes from the
    // root not being a map.
    EXPECT_EQ(readBytes(projectStream([](QDataStream& out) { out << QVariant(5); })).status, ProjectFile::Damaged);
}

TEST(ProjectFile, SaveReplacesTheFileOnlyWhenTheWholeStreamIsGood)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qovp");
    QString error;
    ASSERT_TRUE(ProjectFile::save(path, 3, smallDocument(), &error)) << error.toStdString();
    const QByteArray before = fileBytes(path);
    // This also proves that the file was really read, so the later comparison with these bytes
    // cannot pass on two empty arrays.
    EXPECT_EQ(readBytes(before).status, ProjectFile::Ok);

    QVariantMap bad = smallDocument();
    // The key sorts between imageSmeg_ and path_, so streamable entries lie on both sides of the
    // one that fails.
    bad["oops_"] = QVariant::fromValue(Unstreamable{4});
    error.clear();
    EXPECT_FALSE(ProjectFile::save(path, 3, bad, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileBytes(path), before);
    // No temporary file may stay behind after the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.qovp"});

    error.clear();
    EXPECT_FALSE(ProjectFile::save(dir.filePath("missing/p.qovp"), 3, smallDocument(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProjectFile, DamagedStreamsAreReportedNeverCrash)
{
    const QByteArray good = written(0, smallDocument());
    std::vector<CorpusCase> corpus;
    addTruncations(corpus, good);
    addByteFlips(corpus, good, 150);
    addMalformedTrees(corpus);
    int refused = 0;
    for (const CorpusCase& c : corpus) {
        const ProjectFile::Contents contents = readBytes(c.bytes);
        // Every truncation must be refused, but a flipped byte can leave a readable file; for an
        // accepted case the only demand is that the document is a map.
        if (c.name.startsWith("truncated")) {
            EXPECT_NE(contents.status, ProjectFile::Ok) << c.name.toStdString();
        }
        if (contents.status != ProjectFile::Ok)
            ++refused;
        else
            EXPECT_EQ(contents.document.userType(), int(QMetaType::QVariantMap));
    }
    EXPECT_GT(refused, int(good.size()));
    // Read again apart from the flips, because here each case must be refused, not just counted.
    std::vector<CorpusCase> malformed;
    addMalformedTrees(malformed);
    for (const CorpusCase& c : malformed)
        EXPECT_NE(readBytes(c.bytes).status, ProjectFile::Ok) << c.name.toStdString();
}

// The images a save encodes itself are checked as the loader checks an
// embedded image, without decoding them.
TEST(ProjectStreamCheck, PngFilesAreCheckedAsEmbeddedImagesAre)
{
    QImage image(17, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    QByteArray good;
    QBuffer buffer(&good);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // The damaged rows are cut from the sound file: one loses its last byte, another the
    // eight-byte signature. For the last row, (2^32 - 1) * (2^31 + 1) is 2^63 + 2^31 - 1, just too
    // large for a signed 64-bit integer.
    const struct {
        const char* name;
        QByteArray png;
        bool sound;
    } rows[] = {{"whole file", good, true},
                {"cut short", good.left(good.size() - 1), false},
                {"trailing byte", good + QByteArray(1, 0), false},
                {"no signature", good.mid(8), false},
                {"empty", QByteArray(), false},
                {"larger than its data", imagebombs::shortPng(20000, 20000, 8), false},
                // Sides whose product passes 2^63: refused, with no overflow
                // on the way (the sanitizer tree stops at one).
                {"widest and tallest", imagebombs::shortPng(0xFFFFFFFFu, 0xFFFFFFFFu, 16), false},
                {"product just past 2^63", imagebombs::shortPng(0xFFFFFFFFu, 0x80000001u, 8), false}};
    for (const auto& row : rows)
        EXPECT_EQ(ProjectStreamCheck::isSoundPng(row.png), row.sound) << row.name;
}

// A project of a few kilobytes whose embedded images declare 20000 x 20000
// pixels: refused from the PNG header, before the toolkit reserves 1.6 GB.
TEST(ProjectFile, EmbeddedImagesLargerThanTheirDataAreDamage)
{
    const qint64 kHeaderBytes = 10;  // magic, version, check value
    const QByteArray good = written(0, smallDocument());
    // The ordinary document passes the same check, so the refusals below are due to the images.
    EXPECT_TRUE(ProjectStreamCheck::isSound(good, kHeaderBytes));
    const struct {
        const char* key;
        quint32 type;
    } rows[] = {{"statusArray_", QMetaType::QImage}, {"imageImage_", QMetaType::QImage}, {"bitmap_", 73}};
    for (const auto& row : rows) {
        const QByteArray bomb = projectStream([&](QDataStream& out) {
            // The stream is put together by hand, since a real QImage of this size would need its
            // pixels in memory: variant type, null flag, entry count and key, then the inner
            // variant's type and null flag, and a 1 that marks a non-null image.
            out << quint32(QMetaType::QVariantMap) << qint8(0) << quint32(1) << QString::fromLatin1(row.key);
            out << row.type << qint8(0) << qint32(1);
            const QByteArray png = imagebombs::shortPng(20000, 20000, 8);
            // Written raw because the image data follows its marker directly; streaming the
            // QByteArray would put a length in front.
            out.writeRawData(png.constData(), png.size());
        });
        ASSERT_LT(bomb.size(), 8192);
        EXPECT_FALSE(ProjectStreamCheck::isSound(bomb, kHeaderBytes)) << row.key;
        // ru_maxrss is the peak of the whole process and never falls, so the difference is how far
        // this read pushed it up. The limit is 64 MB, against 20000 * 20000 * 4 bytes for the
        // decoded pixels.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_EQ(readBytes(bomb).status, ProjectFile::Damaged) << row.key;
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << row.key;  // kilobytes
    }
}
