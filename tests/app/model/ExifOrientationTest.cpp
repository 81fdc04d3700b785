#include "formats/ToolkitImageReader.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"

#include "ExifJpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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

TEST(ExifOrientationTest, TurningMovesEveryPixelExactlyWhereItsOrientationSays)
{
    // Odd sides and more than one tile of the toolkit's turn: every pixel
    // distinct, so a shifted row or column shows.
    // A decoded colour photo is 32-bit, a grey one 8-bit.
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {{{7, 5}, QImage::Format_RGB32}, {{133, 70}, QImage::Format_RGB32}, {{37, 21}, QImage::Format_Grayscale8}};
    for (const auto& c : cases) {
        const int w = c.size.width(), h = c.size.height();
        QImage stored(w, h, c.format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                stored.setPixel(x, y, c.format == QImage::Format_RGB32 ? qRgb(x, y, (x * 7 + y * 13) & 255)
                                                                        : qRgb(x * 6 + y, x * 6 + y, x * 6 + y));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(orientation * 1000 + w);
            const QImage upright = orientedImage(stored, orientation);
            ASSERT_EQ(upright.size(), orientation >= 5 ? QSize(h, w) : QSize(w, h));
            if (orientation > 1) {
                EXPECT_EQ(upright.format(), QImage::Format_RGBA8888);
            }
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += upright.pixel(uprightPlace(orientation, x, y, w, h)) != stored.pixel(x, y);
            EXPECT_EQ(wrong, 0);
        }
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
