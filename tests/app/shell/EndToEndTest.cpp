// The program's main road in the real main window with the real engine:
// open a photo, one analysis, paint keep and drop with the brushes, Create
// Cut-out, save PNG and TIFF and read them back with libpng and libtiff,
// save a project and open it again.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "options/RegionBlendOptsWidget.h"
#include "options/RegionalProperties.h"
#include "workspace/ArrowTool.h"
#include "workspace/BrushingTool.h"
#include "workspace/ForcedEdgeTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/RegionBrushTool.h"
#include "workspace/RegionPolyTool.h"
#include "workspace/RegionRectTool.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <png.h>
#include <tiffio.h>

#include <memory>

#include "SubjectPhoto.h"
#include "cutout/MattingTesting.h"

namespace end_to_end_test {

namespace {

// Drives the main window as a user would, with mouse strokes, shortcuts and prepared file dialog
// answers, and compares the result in the document, on screen and in the saved files. Positions
// are given in image pixels and mapped to the canvas by the helpers, so the tests do not depend on
// the zoom. Edits are handed to the engine as commands, so waitUntilIdle has to come before a test
// reads statuses, the cut-out or the counters. The expected file contents are taken from the blend
// image in memory and compared with what libpng and libtiff read back.
constexpr int kWidth = kSubjectPhotoWidth;
constexpr int kHeight = kSubjectPhotoHeight;

// The alpha channel of an 8-bit RGBA file read with libpng.
std::vector<uint8_t> pngAlpha(const QString& path, int* width, int* height)
{
    // libpng's simplified interface needs a zeroed structure with the version filled in. On
    // failure the function returns an empty vector and leaves the sizes alone, so a comparison
    // with the expected alpha fails.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> alpha;
    if (!png_image_begin_read_from_file(&image, QFile::encodeName(path).constData()))
        return alpha;
    // Set after the header is read and before the buffer is sized: it asks libpng to convert to
    // four bytes per pixel, and PNG_IMAGE_SIZE is computed from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return alpha;
    *width = int(image.width);
    *height = int(image.height);
    // Alpha is the fourth byte of each pixel, at indexes 3, 7, 11 and so on.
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
    // libtiff owns the array behind extra, so its value is copied out before TIFFClose. A file
    // with no extra sample, or more than one, is reported as -1.
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    *extraKind = extraCount == 1 ? extra[0] : -1;
    // Any other layout leaves the vector empty, so it cannot be mistaken for a match.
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
    // A vertical stroke at image column x from top to bottom.
    void stroke(GmZoomWidget* canvas, int x)
    {
        const double zoom = canvas->zoom();
        const QPoint origin = canvas->imageRect().topLeft();
        // Turns image coordinates into canvas positions: scaled by the zoom and shifted by the
        // place where the image starts on the canvas.
        auto at = [&](double ix, double iy) { return origin + QPoint(int(ix * zoom), int(iy * zoom)); };
        mouse(canvas, QEvent::MouseButtonPress, at(x, 4));
        // For the 64-row photo the moves go from row 8 to row 60 in steps of 4. The release
        // repeats the last position, so it adds no further stretch to the stroke.
        for (int y = 8; y <= kHeight - 4; y += 4)
            mouse(canvas, QEvent::MouseMove, at(x, y));
        mouse(canvas, QEvent::MouseButtonRelease, at(x, kHeight - 4));
    }
    // Keep on the subject (column 16), drop on the background (column 80).
    void keepAndDropStrokes(OvMainWindow* window, GmZoomWidget* canvas)
    {
        // The size is shared by the brushing tools, so one call covers both strokes here and stays
        // in force for later ones.
        BrushingTool::setBrushSize(8);
        // A failed assertion in a helper leaves only the helper. Callers therefore wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(toolOf<KeepExactTool>(window)->installSlot());
        stroke(canvas, 16);
        ASSERT_TRUE(toolOf<DeleteExactTool>(window)->installSlot());
        stroke(canvas, 80);
        waitUntilIdle();
    }
    // Image points on the canvas.
    void mouseAt(GmZoomWidget* canvas, QEvent::Type type, const QPointF& p)
    {
        mouse(canvas, type, canvas->imageRect().topLeft() + (p * canvas->zoom()).toPoint());
    }
    // The move to the halfway point gives the tool a real path to follow, rather than a single
    // jump from start to end.
    void drag(GmZoomWidget* canvas, const QPointF& from, const QPointF& to)
    {
        mouseAt(canvas, QEvent::MouseButtonPress, from);
        mouseAt(canvas, QEvent::MouseMove, (from + to) / 2);
        mouseAt(canvas, QEvent::MouseMove, to);
        mouseAt(canvas, QEvent::MouseButtonRelease, to);
    }
    // Clicks at the corners; a double-click on the last one closes the shape.
    void clickCorners(GmZoomWidget* canvas, const QList<QPointF>& corners)
    {
        // The list must not be empty, as its last point is used again. That corner gets press,
        // release, double-click and release, the order in which Qt delivers a real double-click.
        for (const QPointF& p : corners) {
            mouseAt(canvas, QEvent::MouseButtonPress, p);
            mouseAt(canvas, QEvent::MouseButtonRelease, p);
        }
        mouseAt(canvas, QEvent::MouseButtonDblClick, corners.last());
        mouseAt(canvas, QEvent::MouseButtonRelease, corners.last());
    }
    static int alphaAt(const OvSourceImage* image, int x, int y)
    {
        // Rows are found through rowBytes, which may be larger than width * 4. Alpha is the last
        // of a pixel's four bytes.
        const PixelView& view = image->view8();
        return static_cast<const uchar*>(view.pixels)[size_t(y) * size_t(view.rowBytes) + size_t(x) * 4 + 3];
    }
    static QByteArray pixelBytes(const OvSourceImage* image)
    {
        const PixelView& view = image->view8();
        QByteArray bytes;
        // Copies just the width * 4 bytes of pixels in each row, so padding at the row ends cannot
        // make two equal images differ.
        for (int y = 0; y < view.height; ++y)
            bytes.append(static_cast<const char*>(view.pixels) + size_t(y) * size_t(view.rowBytes), view.width * 4);
        return bytes;
    }
    // The window's pixel over image point (x, y), from a shot of the window.
    static QColor shownAt(OvMainWindow* window, const QImage& shot, double x, double y)
    {
        GmZoomWidget* canvas = window->imageView()->canvas();
        const QPoint at = canvas->mapTo(window, canvas->imageRect().topLeft() +
                                                    QPoint(int(x * canvas->zoom()), int(y * canvas->zoom())));
        // The shot is in device pixels while the position is in window units, so it is scaled by
        // the shot's pixel ratio.
        return shot.pixelColor(at * shot.devicePixelRatio());
    }
    static QImage shot(OvMainWindow* window, const QString& name)
    {
        const QImage screen = window->grab().toImage();
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
        screen.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + name);
        return screen;
    }
};

// While set, the engine's per-pixel hair estimate fails.
struct FailingHairMatting {
    // The failure switch is global. Tying it to a scope turns it off again even when an assertion
    // leaves the test early, so later tests are not affected.
    FailingHairMatting() { ostrel::matting::failEstimatesForTesting(true); }
    ~FailingHairMatting() { ostrel::matting::failEstimatesForTesting(false); }
};

TEST_F(EndToEndTest, OpenPaintCutOutSaveAndReopen)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(subjectPhoto().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    QStringList started;
    QObject listening;  // ends the connection with the test's body
    // Connected before the photo is loaded, so the list also holds the first analysis. Counting
    // descriptions shows how many times each kind of command ran.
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
    // An analysed photo alone is not enough for a cut-out: the action becomes available once the
    // strokes below have been made.
    EXPECT_FALSE(window->action(OvMainWindow::CreateCutoutAction)->isEnabled());

    // Paint keep on the subject and drop on the background.
    GmZoomWidget* canvas = window->imageView()->canvas();
    auto keep = std::make_unique<KeepExactTool>(GmModel::instance());
    auto drop = std::make_unique<DeleteExactTool>(GmModel::instance());
    BrushingTool::setBrushSize(8);
    ASSERT_TRUE(keep->installSlot());
    stroke(canvas, 16);
    waitUntilIdle();
    ASSERT_TRUE(drop->installSlot());
    stroke(canvas, 80);
    waitUntilIdle();
    // Each stroke is one command however many mouse moves it has, so two strokes give two.
    EXPECT_EQ(started.count(QStringLiteral("Brushing...")), 2);
    // The result is a set of status bits for the whole image. Both have to be there, one from each
    // stroke.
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
    // Row 32 is halfway down the 64-row photo, well inside both strokes. Keep has to be fully
    // opaque and Drop fully transparent.
    EXPECT_EQ(alphaAt(blend, 16, 32), 255);
    EXPECT_EQ(alphaAt(blend, 80, 32), 0);
    const QImage screen = window->grab().toImage();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
    screen.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/end_to_end_cutout.png"));
    const QPoint keepOnScreen = canvas->mapTo(window, canvas->imageRect().topLeft() +
                                                          QPoint(int(16 * canvas->zoom()), int(32 * canvas->zoom())));
    const QColor shown = screen.pixelColor(keepOnScreen * screen.devicePixelRatio());
    const QColor source = subjectPhoto().pixelColor(16, 32);
    // The three channel differences are added up, and a total of 12 is allowed for small
    // deviations between the photo and what the window shows.
    EXPECT_LE(std::abs(shown.red() - source.red()) + std::abs(shown.green() - source.green()) +
                  std::abs(shown.blue() - source.blue()),
              12);

    // Save as PNG and as TIFF; both carry the generated alpha.
    std::vector<uint8_t> expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected.push_back(uchar(alphaAt(blend, x, y)));
    // The answer has no extension. The chosen filter decides it, so the same name gives cut.png
    // here and cut.tif below.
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
    // Associated alpha means that the colours in the file are already multiplied by it. The tag
    // has to say so, or readers would blend the edges wrongly.
    EXPECT_EQ(extraKind, EXTRASAMPLE_ASSOCALPHA);
    // Saved: closing would not ask.
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty());

    // A project saved and opened again holds the same document.
    const QVariant saved = model->toVariant();
    // The ending in capitals is not taken for the project extension, so .qovp is added and the
    // file becomes work.QOVP.qovp.
    fileAnswers_.push_back(path(QStringLiteral("work.QOVP")));
    window->fileHandler()->projectSaveAsSlot();
    const QString project = path(QStringLiteral("work.QOVP.qovp"));
    ASSERT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(window->fileHandler()->projectFileName(), project);
    EXPECT_TRUE(window->action(OvMainWindow::RevertProjectAction)->isEnabled());
    EXPECT_EQ(window->fileHandler()->recentProjects(), QStringList{QFileInfo(project).canonicalFilePath()});
    // Closing empties the model first, so what is compared after loading can only come from the
    // project file.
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

TEST_F(EndToEndTest, PatchesAForcedEdgeAndTheSelectToolShapeTheSavedCutout)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(subjectPhoto().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    QStringList started;
    QObject listening;
    QObject::connect(window->zembraThread(), &ZembraThread::commandStarted, &listening,
                     [&started](ZembraCommand* command) { started << command->description(); });
    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    GmModel* model = GmModel::instance();
    EXPECT_EQ(started.count(QStringLiteral("Finding Edges in Image...")), 1) << started.join(", ").toStdString();
    GmZoomWidget* canvas = window->imageView()->canvas();
    auto* arrow = toolOf<ArrowTool>(window);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(GmTool::selectTool(), arrow);

    ASSERT_NO_FATAL_FAILURE(keepAndDropStrokes(window, canvas));

    // Three patches, each handed to the Select Tool when made.
    ASSERT_TRUE(toolOf<RegionBrushTool>(window)->installSlot());
    // Drawn along row 8 from column 56 to 88, so this patch crosses the Drop stroke at column 80.
    drag(canvas, {56, 8}, {88, 8});
    waitUntilIdle();
    // Making a patch ends the patch tool's turn. Each later tool therefore has to be installed
    // again before it can draw.
    EXPECT_EQ(GmTool::currentTool(), arrow);
    ASSERT_TRUE(toolOf<RegionRectTool>(window)->installSlot());
    drag(canvas, {4, 40}, {20, 56});
    waitUntilIdle();
    ASSERT_TRUE(toolOf<RegionPolyTool>(window)->installSlot());
    clickCorners(canvas, {{60, 40}, {90, 40}, {75, 58}});
    waitUntilIdle();
    ASSERT_EQ(model->regions().size(), 3);
    EXPECT_TRUE(model->regions().at(0)->isBrushRegion() || model->regions().at(1)->isBrushRegion() ||
                model->regions().at(2)->isBrushRegion());

    // A forced edge through the subject; its pixels get status 16.
    ASSERT_TRUE(toolOf<ForcedEdgeTool>(window)->installSlot());
    // The half values aim at pixel centres: x = 32.5 is the middle of column 32, the column whose
    // statuses are read below.
    clickCorners(canvas, {{32.5, 2.5}, {32.5, 61.5}});
    waitUntilIdle();
    ASSERT_EQ(model->forcedEdges().size(), 1);
    const ZeImage* statuses = model->statusArray()->engineStatusImage();
    ASSERT_NE(statuses, nullptr);
    for (int y : {10, 32, 50})
        EXPECT_TRUE(statuses->pixels[y * statuses->rowBytes + 32] & ZE_FORCED_EDGE) << "row " << y;
    // Column 40 is 8 pixels from the line, so the status has to stay close to the edge and not
    // spread over the subject.
    EXPECT_FALSE(statuses->pixels[32 * statuses->rowBytes + 40] & ZE_FORCED_EDGE);

    // The Select Tool picks the rectangle patch and moves it.
    ASSERT_TRUE(arrow->installSlot());
    RectRegion* rect = nullptr;
    // The patch is found by its type, so the test does not rely on the order in which the model
    // lists regions.
    for (ArrowTarget* target : model->regions())
        if (auto* r = qobject_cast<RectRegion*>(target->asRegion()))
            rect = r;
    ASSERT_NE(rect, nullptr);
    // The move comes before the press, as with a real mouse, so the tool has already seen the
    // pointer over the patch.
    mouseAt(canvas, QEvent::MouseMove, {12, 48});
    mouseAt(canvas, QEvent::MouseButtonPress, {12, 48});
    mouseAt(canvas, QEvent::MouseButtonRelease, {12, 48});
    EXPECT_EQ(model->activeRegion(), rect);
    // The drag shifts the patch by (4, -4): its corner goes from (4, 40) to (8, 36) and its size
    // stays 16 by 16. Press, moves and release together count as one edit, and the selecting click
    // before them as none.
    drag(canvas, {12, 48}, {16, 44});
    EXPECT_EQ(rect->shape()->boundingRect(), QRectF(8, 36, 16, 16));
    EXPECT_EQ(rect->editCount(), 1);
    waitUntilIdle();
    const QImage workspace = window->grab().toImage();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
    workspace.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/end_to_end_targets.png"));

    window->action(OvMainWindow::CreateCutoutAction)->trigger();
    waitUntilIdle();
    const OvSourceImage* blend = model->blendImage();
    // Both rows lie above the moved rectangle, which starts at row 36, and above the triangle at
    // row 40, so those two patches do not affect the values.
    for (int y : {20, 28}) {
        EXPECT_EQ(alphaAt(blend, 16, y), 255) << "keep, row " << y;
        EXPECT_EQ(alphaAt(blend, 80, y), 0) << "drop, row " << y;
        EXPECT_GE(alphaAt(blend, 24, y), 240) << "subject left of the edge, row " << y;
        EXPECT_GE(alphaAt(blend, 40, y), 240) << "subject right of the edge, row " << y;
        // The forced edge cuts a feathered line into the subject.
        int lowest = 255, partial = 0;
        // Looks at three columns on either side of column 32. Somewhere the alpha has to fall
        // below 64, and at least two columns have to be partly transparent, which a hard one-pixel
        // cut would not give.
        for (int x = 29; x <= 35; ++x) {
            lowest = std::min(lowest, alphaAt(blend, x, y));
            partial += alphaAt(blend, x, y) > 0 && alphaAt(blend, x, y) < 255 ? 1 : 0;
        }
        EXPECT_LT(lowest, 64) << "row " << y;
        EXPECT_GE(partial, 2) << "row " << y;
    }

    // The saved file carries that alpha.
    std::vector<uint8_t> expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected.push_back(uchar(alphaAt(blend, x, y)));
    fileAnswers_.push_back(path(QStringLiteral("shaped")));
    chosenFilter_ = QStringLiteral("Portable Network Graphics (*.png)");
    ASSERT_TRUE(window->fileSaveAsSlot());
    int w = 0, h = 0;
    EXPECT_EQ(pngAlpha(path(QStringLiteral("shaped.png")), &w, &h), expected);
    const QImage screen = window->grab().toImage();
    screen.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/end_to_end_shaped_cutout.png"));
    // One point on the line and one inside the subject, in the same row. If the edge had not cut
    // through, both could show the same opaque subject.
    const QPoint onEdge = canvas->mapTo(window, canvas->imageRect().topLeft() +
                                                    QPoint(int(32.5 * canvas->zoom()), int(20.5 * canvas->zoom())));
    const QPoint onSubject = canvas->mapTo(window, canvas->imageRect().topLeft() +
                                                       QPoint(int(24.5 * canvas->zoom()), int(20.5 * canvas->zoom())));
    EXPECT_NE(screen.pixelColor(onEdge * screen.devicePixelRatio()),
              screen.pixelColor(onSubject * screen.devicePixelRatio()))
        << "the cut-out tab shows the background through the edge's line";
}

// Complex Hair on a patch that holds Keep and Drop, with a forced edge drawn
// through it: when its matting fails, Ctrl+U says so and the Cut-out view
// keeps the cut-out made before, never the photo uncut under the edge. The
// document does not count as cut out, and the next Ctrl+U works again.
TEST_F(EndToEndTest, AFailedHairMattingUnderAForcedEdgeKeepsTheCutoutBefore)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(subjectPhoto().save(photoPath, "PNG"));
    QSettings().setValue(RegionBlendOptsWidget::speedWarningKey(), false);
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    window->show();
    QApplication::setActiveWindow(window);
    // Shortcuts reach only the active window, and this test triggers the cut-out by Ctrl+U, so the
    // window has to be shown and active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    GmModel* model = GmModel::instance();
    ZembraThread* thread = window->zembraThread();
    GmZoomWidget* canvas = window->imageView()->canvas();

    ASSERT_NO_FATAL_FAILURE(keepAndDropStrokes(window, canvas));
    // The patch covers both strokes: the matting has Keep and Drop samples.
    ASSERT_TRUE(toolOf<RegionRectTool>(window)->installSlot());
    // The patch spans columns 8 to 88 and so includes the strokes at 16 and 80, but not column 93,
    // which is painted later.
    drag(canvas, {8, 4}, {88, 60});
    waitUntilIdle();
    ASSERT_EQ(model->regions().size(), 1);
    GmRegion* hair = model->activeRegion();
    ASSERT_NE(hair, nullptr);
    // The space key toggles the box as a user would. The next line makes sure that the option
    // really arrived in the patch.
    QTest::keyClick(window->regionalProperties()->regionBlending()->choicesBox(), Qt::Key_Space);
    ASSERT_TRUE(hair->blending().options.isChoices);
    ASSERT_TRUE(toolOf<ForcedEdgeTool>(window)->installSlot());
    clickCorners(canvas, {{32.5, 6.5}, {32.5, 57.5}});
    waitUntilIdle();
    ASSERT_EQ(model->forcedEdges().size(), 1);

    auto createCutout = [&] {
        QTest::keyClick(canvas, Qt::Key_U, Qt::ControlModifier);
        waitUntilIdle();
    };
    createCutout();
    ASSERT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
    ASSERT_EQ(window->imageView()->currentViewTab(), ImageView::Cutout);
    const OvSourceImage* blend = model->blendImage();
    ASSERT_EQ(alphaAt(blend, 16, 32), 255);
    ASSERT_EQ(alphaAt(blend, 80, 32), 0);
    // Equal counters mean that the cut-out matches the present document. Any later edit moves the
    // change counter on and makes the cut-out out of date.
    ASSERT_EQ(model->cutoutGeneration(), thread->changeCounter());
    // A copy of the bytes, not the image pointer, because the same blend object is read again
    // after the failed attempt.
    const QByteArray cutout = pixelBytes(blend);
    const QImage before = shot(window, QStringLiteral("failed_matting_before.png"));

    // Keep beside the patch: a new cut-out would make that column opaque.
    ASSERT_TRUE(toolOf<KeepExactTool>(window)->installSlot());
    stroke(canvas, 93);
    waitUntilIdle();
    ASSERT_NE(model->cutoutGeneration(), thread->changeCounter());
    {
        // createCutout waits until the engine is idle, so the whole attempt runs inside this
        // scope. The failure is off again before the last cut-out.
        FailingHairMatting failing;
        createCutout();
    }
    const QImage after = shot(window, QStringLiteral("failed_matting_after.png"));
    EXPECT_TRUE(pixelBytes(blend) == cutout) << "the cut-out before is kept byte for byte";
    // The kept picture must not pass for a current one: the counters still differ, so the document
    // counts as not cut out.
    EXPECT_NE(model->cutoutGeneration(), thread->changeCounter());
    EXPECT_FALSE(thread->isEngineDead());
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Cutout);
    const QColor background = subjectPhoto().pixelColor(80, 32);
    // The four points are the Keep stroke, the forced edge, the Drop stroke and the new Keep
    // column. The last would have changed if any part of the failed result had been shown.
    for (const QPointF p : {QPointF(16.5, 32.5), QPointF(32.5, 32.5), QPointF(80.5, 32.5), QPointF(93.5, 32.5)})
        EXPECT_EQ(shownAt(window, after, p.x(), p.y()).name().toStdString(),
                  shownAt(window, before, p.x(), p.y()).name().toStdString())
            << p.x() << "," << p.y();
    const QColor drop = shownAt(window, after, 80.5, 32.5);
    // A total channel difference above 60 is far more than drawing tolerance, so the Drop area is
    // clearly showing something other than the photo.
    EXPECT_GT(std::abs(drop.red() - background.red()) + std::abs(drop.green() - background.green()) +
                  std::abs(drop.blue() - background.blue()),
              60)
        << "the Drop area is not shown uncut";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Creating Cut-out"))) << messages_[0].text.toStdString();

    // The statuses came through whole: without the failure the same
    // document cuts out, the new Keep included.
    createCutout();
    // Still the one message from the failed attempt: the successful cut-out adds none.
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(alphaAt(blend, 93, 32), 255);
    EXPECT_EQ(alphaAt(blend, 80, 32), 0);
    EXPECT_EQ(model->cutoutGeneration(), thread->changeCounter());
}

// A project with a patch, opened over another document and left untouched:
// the commands that set up its session restore what was saved, so closing
// has nothing to ask.
TEST_F(EndToEndTest, AnOpenedProjectWithAPatchClosesWithoutAsking)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(subjectPhoto().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    ASSERT_TRUE(toolOf<RegionRectTool>(window)->installSlot());
    drag(window->imageView()->canvas(), {4, 40}, {20, 56});
    waitUntilIdle();
    ASSERT_EQ(GmModel::instance()->regions().size(), 1);
    const QString project = path(QStringLiteral("patch.qovp"));
    fileAnswers_.push_back(project);
    window->fileHandler()->projectSaveAsSlot();
    ASSERT_TRUE(QFileInfo::exists(project));

    // Loaded without closing the first document, so setting up the session has to replace existing
    // contents and still end in an unchanged state.
    ASSERT_TRUE(window->fileHandler()->loadProject(project));
    waitUntilIdle();
    ASSERT_EQ(GmModel::instance()->regions().size(), 1);
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty()) << questions_.join(", ").toStdString();

    // A stroke after opening is work to lose.
    BrushingTool::setBrushSize(8);
    ASSERT_TRUE(toolOf<KeepExactTool>(window)->installSlot());
    stroke(window->imageView()->canvas(), 16);
    waitUntilIdle();
    // The prepared answer is now a refusal, so okToLoseWork has to return false, and the recorded
    // title shows that the question was asked exactly once.
    answer_ = false;
    EXPECT_FALSE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Unsaved changes")});
}

TEST_F(EndToEndTest, AFailedProjectLoadKeepsTheDocumentAndItsName)
{
    const QString photoPath = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(subjectPhoto().save(photoPath, "PNG"));
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(window->fileHandler()->loadImage(photoPath));
    waitUntilIdle();
    const QString bogus = path(QStringLiteral("bogus.qovp"));
    {
        // The inner block closes the file, so its bytes are on disk before loadProject reads them.
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project at all");
    }
    EXPECT_FALSE(window->fileHandler()->loadProject(bogus));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("File is not of the correct format")));
    // The failed file leaves no trace: it does not become the project name or enter the recent
    // list, and the photo opened before is still the document.
    EXPECT_TRUE(window->fileHandler()->projectFileName().isEmpty());
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), photoPath);
    EXPECT_TRUE(window->fileHandler()->recentProjects().isEmpty());
}

}  // namespace

}  // namespace end_to_end_test
