#include "formats/ToolkitImageReader.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"

#include "ExifJpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Four flat quadrants survive JPEG coding well enough to tell them apart.
QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, x < w / 2 ? (y < h / 2 ? Qt::red : Qt::blue) : (y < h / 2 ? Qt::green : Qt::yellow));
    return image;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Where stored pixel (x, y) goes for each orientation.
QPoint uprightPlace(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2: return QPoint(w - 1 - x, y);
    case 3: return QPoint(w - 1 - x, h - 1 - y);
    case 4: return QPoint(x, h - 1 - y);
    case 5: return QPoint(y, x);
    case 6: return QPoint(h - 1 - y, x);
    case 7: return QPoint(h - 1 - y, w - 1 - x);
    case 8: return QPoint(y, w - 1 - x);
    default: return QPoint(x, y);
    }
}

TEST(ExifOrientationTest, JpegIsTurnedAsItsOrientationSays)
{
    GmModel::instance()->setResolution(1);
    QTemporaryDir dir;
    const int w = 32, h = 16;
    const QImage stored = quadrants(w, h);
    const QPoint samples[] = {{4, 4}, {27, 4}, {4, 11}, {27, 11}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool motorola : {true, false}) {
            SCOPED_TRACE(orientation * 10 + motorola);
            const QString path = dir.filePath(QStringLiteral("o%1%2.jpg").arg(orientation).arg(motorola));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(exifjpeg::orientationJpeg(stored, uint16_t(orientation), motorola));
            file.close();
            OvSourceImage image(path);
            ASSERT_TRUE(image.isValid());
            const QImage& upright = image.fullImage();
            ASSERT_EQ(upright.size(), orientation >= 5 ? QSize(h, w) : QSize(w, h));
            for (const QPoint& s : samples) {
                const QPoint to = uprightPlace(orientation, s.x(), s.y(), w, h);
                EXPECT_TRUE(near(upright.pixelColor(to), stored.pixelColor(s))) << s.x() << "," << s.y();
            }
        }
    }
}

// The upright image built the plain way: the toolkit's conversion to R, G,
// B, A bytes, then each pixel word copied to where its orientation sends it.
QImage uprightByPixel(const QImage& stored, int orientation)
{
    const QImage bytes = stored.convertToFormat(QImage::Format_RGBA8888);
    const int w = stored.width(), h = stored.height();
    QImage upright(orientation >= 5 ? QSize(h, w) : QSize(w, h), QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const quint32*>(bytes.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPoint to = uprightPlace(orientation, x, y, w, h);
            reinterpret_cast<quint32*>(upright.scanLine(to.y()))[to.x()] = in[x];
        }
    }
    return upright;
}

// Rows whose bytes differ, as far as the width goes (padding aside).
int differentRows(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    const size_t rowBytes = size_t(a.width()) * size_t(a.depth() / 8);
    int wrong = 0;
    for (int y = 0; y < a.height(); ++y)
        wrong += std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0;
    return wrong;
}

TEST(ExifOrientationTest, TurningMovesEveryPixelExactlyWhereItsOrientationSays)
{
    // Every pixel distinct in the 32-bit formats, so a shifted row or column
    // shows. Sizes: odd, narrower than one band of the turn, a whole number
    // of bands, bands plus a narrow one, one row, one column.
    // A decoded colour photo is RGB32, a grey one 8-bit; the others reach
    // here from callers that pass what they have.
    const QSize sizes[] = {{7, 5}, {133, 70}, {192, 33}, {64, 130}, {9, 1}, {1, 9}};
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_Grayscale8, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888,
                                      QImage::Format_Indexed8};
    for (const QSize& size : sizes) {
        for (QImage::Format format : formats) {
            const int w = size.width(), h = size.height();
            QImage stored(w, h, format == QImage::Format_Indexed8 ? QImage::Format_RGB32 : format);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    stored.setPixel(x, y,
                                    format == QImage::Format_Grayscale8
                                        ? qRgb((x * 37 + y * 101) & 255, (x * 37 + y * 101) & 255, (x * 37 + y * 101) & 255)
                                        : qRgba(x & 255, y & 255, (x * 7 + y * 13) & 255, 255 - ((x + 3 * y) & 127)));
            if (format == QImage::Format_Indexed8)
                stored = stored.convertToFormat(format);
            const QImage before = stored.copy();
            for (int orientation = 1; orientation <= 8; ++orientation) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " format " << format << " orientation " << orientation);
                const QImage upright = orientedImage(stored, orientation);
                if (orientation == 1) {
                    EXPECT_EQ(differentRows(upright, stored), 0);
                    continue;
                }
                EXPECT_EQ(differentRows(upright, uprightByPixel(stored, orientation)), 0);
                // The caller's image is read, never turned where it lies.
                EXPECT_EQ(differentRows(stored, before), 0);
                // An image given away is turned in its own buffer, to the same bytes.
                EXPECT_EQ(differentRows(orientedImage(stored.copy(), orientation), upright), 0);
            }
        }
    }
}

TEST(ExifOrientationTest, TurnedImageKeepsItsResolutionAndTextAndStaysWritable)
{
    QImage stored(6, 4, QImage::Format_RGB32);
    stored.fill(Qt::red);
    stored.setDotsPerMeterX(2835);
    stored.setDotsPerMeterY(5670);
    stored.setText(QStringLiteral("Comment"), QStringLiteral("beach"));
    for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        QImage upright = orientedImage(stored.copy(), orientation);
        EXPECT_EQ(upright.dotsPerMeterX(), 2835);
        EXPECT_EQ(upright.dotsPerMeterY(), 5670);
        EXPECT_EQ(upright.text(QStringLiteral("Comment")), QStringLiteral("beach"));
        // A copy handed out keeps its pixels when the image is painted on.
        const QImage handedOut = upright;
        upright.setPixel(0, 0, qRgba(1, 2, 3, 4));
        EXPECT_EQ(upright.pixel(0, 0), qRgba(1, 2, 3, 4));
        EXPECT_EQ(handedOut.pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST(ExifOrientationTest, FilesWithoutOrientationAreLeftAlone)
{
    QTemporaryDir dir;
    const QImage stored = quadrants(32, 16);
    const QString plain = dir.filePath("plain.jpg");
    ASSERT_TRUE(stored.save(plain, "JPEG", 100));
    EXPECT_TRUE(exifOrientationMatrix(plain).isIdentity());
    EXPECT_TRUE(exifOrientationMatrix(dir.filePath("missing.jpg")).isIdentity());
    const QString png = dir.filePath("plain.png");
    ASSERT_TRUE(stored.save(png, "PNG"));
    EXPECT_TRUE(exifOrientationMatrix(png).isIdentity());
    OvSourceImage image(plain);
    EXPECT_EQ(image.fullImage().size(), QSize(32, 16));
}

TEST(ExifOrientationTest, MatrixTurnsClockwiseForSix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("six.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(exifjpeg::orientationJpeg(quadrants(8, 8), 6, false));
    file.close();
    // The x axis turns onto the y axis: a quarter turn clockwise on screen.
    EXPECT_EQ(exifOrientationMatrix(path).map(QPointF(1, 0)), QPointF(0, 1));
}

}  // namespace
