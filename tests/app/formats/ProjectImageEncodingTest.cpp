// Images in a project's tree are encoded by the program's PNG writer: the
// file must read back to what the toolkit's own encoding reads back to, and
// a tree without images must keep the toolkit's bytes exactly.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QTemporaryDir>

#include "formats/PendingPng.h"
#include "formats/ProjectFile.h"
#include "formats/RgbaFileIo.h"
#include "model/StreamTypes.h"

#include <random>
#include <vector>

namespace {

// The file as it was written before the program encoded images itself.
QByteArray toolkitFile(quint16 check, const QVariant& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(ProjectFile::StreamVersion);
    out << ProjectFile::Magic << ProjectFile::Version << check << document;
    return bytes;
}

QByteArray programFile(quint16 check, const QVariant& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ProjectFile::write(buffer, check, document));
    return bytes;
}

QVariant readTree(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const ProjectFile::Contents contents = ProjectFile::read(buffer);
    EXPECT_EQ(contents.status, ProjectFile::Ok);
    return contents.document;
}

QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    std::mt19937 random(format);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random());
    }
    // Formats whose padding byte means nothing get it fixed, as the toolkit keeps it.
    if (format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888)
        image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(format);
    return image;
}

TEST(ProjectImageEncoding, TreeWithoutImagesKeepsTheToolkitsBytes)
{
    registerStreamTypes();
    QPainterPath path;
    path.addEllipse(1, 2, 5, 4);
    QVariantMap inner{{"b", QByteArray("\x89PNG", 4)}, {"path", QVariant::fromValue(path)}, {"none", QVariant()}};
    const QVariantMap document{{"zeta", 1.5},
                               {"alpha", QStringLiteral("text")},
                               {"list", QVariantList{1, true, QVariant(inner), QVariantList{}}},
                               {"inner", inner},
                               {"empty", QVariantMap()}};
    EXPECT_EQ(programFile(77, document).toHex(), toolkitFile(77, document).toHex());
}

// Each image as the toolkit reads back its own encoding: format, size,
// resolution, text and every pixel.
TEST(ProjectImageEncoding, ImagesReadBackAsTheToolkitsEncodingDoes)
{
    registerStreamTypes();
    QImage resolution = noise(9, 5, QImage::Format_ARGB32);
    resolution.setDotsPerMeterX(3937);
    resolution.setDotsPerMeterY(1000);
    QImage text = noise(4, 4, QImage::Format_RGBA8888);
    text.setText("key", "value");
    QImage gray = noise(6, 3, QImage::Format_Grayscale8);
    const QVariantList images{noise(23, 17, QImage::Format_ARGB32), noise(23, 17, QImage::Format_RGB32),
                              noise(31, 9, QImage::Format_RGBA8888), noise(7, 30, QImage::Format_RGBX8888),
                              noise(13, 11, QImage::Format_RGB888), noise(1, 1, QImage::Format_ARGB32),
                              resolution, text, gray, QImage()};
    const QVariantMap document{{"images", images}, {"one", images[0]}};

    const QVariantMap mine = readTree(programFile(5, document)).toMap();
    const QVariantMap theirs = readTree(toolkitFile(5, document)).toMap();
    ASSERT_EQ(mine.keys(), theirs.keys());
    QVariantList a = mine["images"].toList(), b = theirs["images"].toList();
    ASSERT_EQ(a.size(), images.size());
    ASSERT_EQ(b.size(), images.size());
    a.append(mine["one"]);
    b.append(theirs["one"]);
    for (int i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(a[i].userType(), QMetaType::QImage);
        const QImage x = a[i].value<QImage>(), y = b[i].value<QImage>();
        EXPECT_EQ(x.isNull(), y.isNull());
        EXPECT_EQ(x.format(), y.format());
        EXPECT_EQ(x.size(), y.size());
        EXPECT_EQ(x.dotsPerMeterX(), y.dotsPerMeterX());
        EXPECT_EQ(x.dotsPerMeterY(), y.dotsPerMeterY());
        EXPECT_EQ(x.textKeys(), y.textKeys());
        EXPECT_TRUE(x == y);
    }
}

// The save writes its stream piece by piece around the images it encoded:
// the file holds exactly the bytes of the one-piece writer.
TEST(ProjectImageEncoding, SaveWritesTheSameBytesAsTheWriter)
{
    registerStreamTypes();
    QImage statuses(5, 3, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(2);
    const QVariantMap document{
        {"source", QVariantMap{{"imageImage_", noise(40, 21, QImage::Format_ARGB32)}, {"valid_", true}}},
        {"statusArray_", statuses},
        {"list", QVariantList{noise(3, 2, QImage::Format_RGB888), QImage(), 7, noise(9, 9, QImage::Format_RGBA8888)}},
        {"z", noise(1, 1, QImage::Format_RGBX8888)}};
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qovp");
    QString error;
    ASSERT_TRUE(ProjectFile::save(path, 9, document, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const QByteArray expected = programFile(9, document);
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
    const QVariantMap tree = readTree(saved).toMap();
    const QImage z = document["z"].value<QImage>(), last = document["list"].toList()[3].value<QImage>();
    EXPECT_TRUE(tree["z"].value<QImage>().convertToFormat(z.format()) == z);
    EXPECT_TRUE(tree["list"].toList()[3].value<QImage>().convertToFormat(last.format()) == last);
}

}  // namespace

// Pixels handed to the writer to encode (a 16- or 8-bit buffer with padded
// rows) make the same file, byte for byte, as a tree that holds their PNG
// bytes already; the file reads back to those bytes.
TEST(ProjectImageEncoding, PendingPixelsWriteTheBytesOfTheirPng)
{
    for (const int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        const int width = 37, height = 23, rowBytes = width * 4 * (depth / 8) + 6;
        std::vector<uchar> rows(size_t(rowBytes) * height);
        std::mt19937 random(depth);
        for (uchar& byte : rows)
            byte = uchar(random());
        QByteArray png;
        ASSERT_TRUE(RgbaFileIo::writePng(rows.data(), width, height, rowBytes, depth, png));
        QVariantMap encoded{{QStringLiteral("imageImage_"), png}, {QStringLiteral("format_"), 2}};
        QVariantMap pending = encoded;
        pending[QStringLiteral("imageImage_")] =
            QVariant::fromValue(PendingPng::copyOf(rows.data(), width, height, rowBytes, depth));
        const QByteArray file = programFile(7, QVariantMap{{QStringLiteral("segImg_"), pending}});
        EXPECT_EQ(file, programFile(7, QVariantMap{{QStringLiteral("segImg_"), encoded}}));
        EXPECT_EQ(readTree(file).toMap()[QStringLiteral("segImg_")].toMap()[QStringLiteral("imageImage_")].toByteArray(),
                  png);
    }
}
