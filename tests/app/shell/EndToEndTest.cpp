// The program's main road in the real main window with the real engine:
// open a photo, one analysis, paint keep and drop with the brushes, Create
// Cut-out, save PNG and TIFF and read them back with libpng and libtiff,
// save a project and open it again.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <png.h>
#include <tiffio.h>

#include <memory>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Left half a warm textured subject, right half a flat blue background.
QImage photo()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, x < kWidth / 2 ? qRgb(220 - (x * 3 + y) % 17, 120 + (x + y * 5) % 13, 40)
                                                : qRgb(30, 60, 200));
    return image;
}

// The alpha channel of an 8-bit RGBA file read with libpng.
std::vector<uint8_t> pngAlpha(const QString& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> alpha;
    if (!png_image_begin_read_from_file(&image, QFile::encodeName(path).constData()))
        return alpha;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return alpha;
    *width = int(image.width);
    *height = int(image.height);
    for (size_t i = 3; i < pixels.size(); i += 4)
        alpha.push_back(pixels[i]);
    return alpha;
}

// The alpha channel of an 8-bit RGBA TIFF read with libtiff, and its extra-sample kind.
std::vector<uint8_t> tiffAlpha(const QString& path, int* width, int* height, int* extraKind)
{
    std::vector<uint8_t> alpha;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return alpha;
    uint32_t w = 0, h = 0;
    uint16_t samples = 0, bits = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    *extraKind = extraCount == 1 ? extra[0] : -1;
    if (samples == 4 && bits == 8) {
        std::vector<uint8_t> row(TIFFScanlineSize(tiff));
        for (uint32_t y = 0; y < h; ++y) {
            TIFFReadScanline(tiff, row.data(), y);
            for (uint32_t x = 0; x < w; ++x)
                alpha.push_back(row[x * 4 + 3]);
        }
    }
    *width = int(w);
    *height = int(h);
    TIFFClose(tiff);
    return alpha;
}

class EndToEndTest : public ShellFixture {
protected:
    void mouse(QWidget* canvas, QEvent::Type type, const QPoint& at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // A vertical stroke at image column x from top to bottom.
    void stroke(GmZoomWidget* canvas, int x)
    {
        const double zoom = canvas->zoom();
        const QPoint origin = canvas->imageRect().topLeft();
        auto at = [&](double ix, double iy) { return origin + QPoint(int(ix * zoom), int(iy * zoom)); };
        mouse(canvas, QEvent::MouseButtonPress, at(x, 4));
        for (int y = 8; y <= kHeight - 4; y += 4)
            mouse(canvas, QEvent::MouseMove, at(x, y));
        mouse(canvas, QEvent::MouseButtonRelease, at(x, kHeight - 4));
    }
    static int alphaAt(const OvSourceImage* image, int x, int y)
    {
        const PixelView& view = image->view8();
        return static_cast<const uchar*>(view.pixels)[size_t(y) * size_t(view.rowBytes) + size_t(x) * 4 + 3];
    }
};

TEST_F(EndToEndTest, OpenPaintCutOutSaveAndReopen)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    QStringList started;
    QObject listening;  // ends the connection with the test's body
    QObject::connect(window->zembraThread(), &ZembraThread::commandStarted, &listening,
            [&started](ZembraCommand* command) { started << command->description(); });

    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    GmModel* model = GmModel::instance();
    ASSERT_TRUE(model->imageSmeg()->hasAnalysedSession());
    EXPECT_EQ(started.count(QStringLiteral("Finding Edges in Image...")), 1) << started.join(", ").toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Orvane 3: photo.png (96 x 64) @ ")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(
        QStringLiteral("@ %1%").arg(window->imageView()->canvas()->zoom() * 100.0, 0, 'f', 1)));
    EXPECT_FALSE(window->action(OvMainWindow::CreateCutoutAction)->isEnabled());

    // Paint keep on the subject and drop on the background.
    GmZoomWidget* canvas = window->imageView()->canvas();
    auto keep = std::make_unique<KeepExactTool>();
    auto drop = std::make_unique<DeleteExactTool>();
    BrushingTool::setBrushSize(8);
    ASSERT_TRUE(keep->installSlot());
    stroke(canvas, 16);
    waitUntilIdle();
    ASSERT_TRUE(drop->installSlot());
    stroke(canvas, 80);
    waitUntilIdle();
    EXPECT_EQ(started.count(QStringLiteral("Brushing...")), 2);
    const ZeStatus present = model->statusArray()->statusesPresent();
    EXPECT_TRUE((present & ZE_KEEP) && (present & ZE_DROP));
    EXPECT_TRUE(window->action(OvMainWindow::UndoAction)->isEnabled());

    // Create Cut-out (Ctrl+U) shows the Cut-out tab with the alpha generated.
    QAction* cutout = window->action(OvMainWindow::CreateCutoutAction);
    ASSERT_TRUE(cutout->isEnabled());
    EXPECT_EQ(cutout->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    cutout->trigger();
    waitUntilIdle();
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Cutout);
    const OvSourceImage* blend = model->blendImage();
    EXPECT_EQ(alphaAt(blend, 16, 32), 255);
    EXPECT_EQ(alphaAt(blend, 80, 32), 0);
    const QImage screen = window->grab().toImage();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
    screen.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/end_to_end_cutout.png"));
    const QPoint keepOnScreen = canvas->mapTo(window, canvas->imageRect().topLeft() +
                                                          QPoint(int(16 * canvas->zoom()), int(32 * canvas->zoom())));
    const QColor shown = screen.pixelColor(keepOnScreen * screen.devicePixelRatio());
    const QColor source = photo().pixelColor(16, 32);
    EXPECT_LE(std::abs(shown.red() - source.red()) + std::abs(shown.green() - source.green()) +
                  std::abs(shown.blue() - source.blue()),
              12);

    // Save as PNG and as TIFF; both carry the generated alpha.
    std::vector<uint8_t> expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected.push_back(uchar(alphaAt(blend, x, y)));
    fileAnswers_.push_back(path(QStringLiteral("cut")));
    chosenFilter_ = QStringLiteral("Portable Network Graphics (*.png)");
    ASSERT_TRUE(window->fileSaveAsSlot());
    int w = 0, h = 0, extraKind = 0;
    EXPECT_EQ(pngAlpha(path(QStringLiteral("cut.png")), &w, &h), expected);
    EXPECT_EQ(QSize(w, h), QSize(kWidth, kHeight));
    fileAnswers_.push_back(path(QStringLiteral("cut")));
    chosenFilter_ = QStringLiteral("Tagged Image File Format (*.tif)");
    window->fileHandler()->imageChangedSlot(nullptr);
    ASSERT_TRUE(window->fileSaveAsSlot());
    EXPECT_EQ(tiffAlpha(path(QStringLiteral("cut.tif")), &w, &h, &extraKind), expected);
    EXPECT_EQ(QSize(w, h), QSize(kWidth, kHeight));
    EXPECT_EQ(extraKind, EXTRASAMPLE_ASSOCALPHA);
    // Saved: closing would not ask.
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty());

    // A project saved and opened again holds the same document.
    const QVariant saved = model->toVariant();
    fileAnswers_.push_back(path(QStringLiteral("work.QOVP")));
    window->fileHandler()->projectSaveAsSlot();
    const QString project = path(QStringLiteral("work.QOVP.qovp"));
    ASSERT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(window->fileHandler()->projectFileName(), project);
    EXPECT_TRUE(window->action(OvMainWindow::RevertProjectAction)->isEnabled());
    EXPECT_EQ(window->fileHandler()->recentProjects(), QStringList{QFileInfo(project).canonicalFilePath()});
    window->fileHandler()->fileCloseSlot();
    waitUntilIdle();
    EXPECT_EQ(model->sourceImage(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane 3"));
    ASSERT_TRUE(window->fileHandler()->loadProject(project));
    waitUntilIdle();
    EXPECT_TRUE(model->toVariant() == saved);
    EXPECT_EQ(window->fileHandler()->projectFileName(), project);
    EXPECT_TRUE(questions_.isEmpty());
}

TEST_F(EndToEndTest, AFailedProjectLoadKeepsTheDocumentAndItsName)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    const QString bogus = path(QStringLiteral("bogus.qovp"));
    {
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project at all");
    }
    EXPECT_FALSE(window->fileHandler()->loadProject(bogus));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("File is not of the correct format")));
    EXPECT_TRUE(window->fileHandler()->projectFileName().isEmpty());
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), photoPath);
    EXPECT_TRUE(window->fileHandler()->recentProjects().isEmpty());
}

}  // namespace
