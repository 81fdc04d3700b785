// Opening and closing a document drives the engine through the command
// thread in the documented order, with the real engine.
#include "DocumentFixture.h"
#include "WarningCapture.h"

#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"

#include "workspace/WorkspaceHooks.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace {

// The commands in the order their prepare step ran.
QStringList preparedCommands(const QStringList& lines)
{
    // A log line counts when it contains " - prepare (" with a name in front of it. Lines without
    // the marker give -1 and are skipped, so other engine messages do not disturb the order.
    QStringList names;
    for (const QString& line : lines) {
        const int at = line.indexOf(QStringLiteral(" - prepare ("));
        if (at > 0)
            names.append(line.left(at));
    }
    return names;
}

using DocumentSessionTest = DocumentFixture;

// Opening goes through three commands: the engine is initialised, the status image is made, and
// only then does the session begin. The test also checks what listeners are told on the way, each
// signal exactly once.
TEST_F(DocumentSessionTest, OpeningRunsInitThenStatusImageThenSession)
{
    WarningCapture log;
    // The connections belong to this object and end with the test body, so later signals of the
    // model cannot reach the local lists.
    QObject listener;
    QList<const QImage*> statusImages;
    QObject::connect(model_, &GmModel::statusImageChanged, &listener, [&](const QImage* i) { statusImages.append(i); });
    QList<const OvSourceImage*> images;
    QObject::connect(model_, &GmModel::tellImageChanged, &listener, [&](const OvSourceImage* i) { images.append(i); });
    ASSERT_TRUE(open(twoColourImage(64, 48)));

    EXPECT_EQ(preparedCommands(log.lines()),
              (QStringList{"Initializing...", "Creating New Status Image...", "Beginning Session..."}));
    // The queue was busy with the init, so the model waited, busy, and then
    // went on.
    EXPECT_EQ(busyCalls_, (QList<bool>{true, false}));
    EXPECT_TRUE(thread_->isOpen());
    ASSERT_NE(model_->engine(), nullptr);
    SegmentationStuff* smeg = model_->imageSmeg();
    ASSERT_NE(smeg->session(), nullptr);
    // For the whole image one session serves both editing and analysis, unlike a patch, which gets
    // a separate one for its analysis.
    EXPECT_EQ(smeg->session(), smeg->analysisSession());
    EXPECT_TRUE(smeg->isChecked());

    ASSERT_EQ(statusImages.count(), 1);
    const QImage* wrapped = statusImages.at(0);
    ASSERT_NE(wrapped, nullptr);
    // Each pixel is an index holding a status, not a colour.
    EXPECT_EQ(wrapped->format(), QImage::Format_Indexed8);
    EXPECT_EQ(wrapped->size(), QSize(64, 48));
    // The wrapper shows the engine's own buffer.
    EXPECT_EQ(wrapped->constBits(), model_->statusArray()->engineStatusImage()->pixels);
    // A new document has no pixel with any other status.
    EXPECT_EQ(model_->statusArray()->statusesPresent(), ZE_UNASSIGNED);
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images.at(0), model_->sourceImage());
}

// The waiting state is visible as soon as setImages() returns, before events are processed, and
// must be undone completely once the session has begun.
TEST_F(DocumentSessionTest, MainWindowIsDisabledWithTheWaitCursorWhileTheQueueDrains)
{
    // The fixture's hook only records busy calls. Without it the model handles the main window and
    // the cursor itself.
    DocumentHooks::setBusyHook(nullptr);
    QWidget window;
    WorkspaceHooks::mainWindow = &window;
    QSignalSpy begun(model_, &GmModel::sessionHasBegun);
    // Calls setImages() directly, since open() would come back only after the busy state is over.
    ASSERT_TRUE(model_->setImages(GmSession::ResetSettings, 1, twoColourImage(64, 48), nullptr));
    EXPECT_FALSE(window.isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(begun.wait(20000));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The window is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    WorkspaceHooks::mainWindow = nullptr;
}

// The defaults are read from the session the engine has just begun, not from constants of the
// application. Tolerance is converted to the sensitivity scale; width, contrast and texture are
// taken as they are.
TEST_F(DocumentSessionTest, SessionDefaultsComeFromTheEngine)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    const AnalysisOptions engine = model_->imageSmeg()->session()->analysis;
    const EDOs& options = model_->imageSmeg()->options();
    EXPECT_EQ(options.sensitivity.defaultValue, EDOs::sensitivityFromEngine(engine.tolerance));
    EXPECT_EQ(options.width.defaultValue, engine.edgeWidth);
    EXPECT_EQ(options.contrast.defaultValue, engine.contrast);
    EXPECT_EQ(options.texture.defaultValue, engine.texture);
    // A fresh document shows, applies and stashes the defaults.
    for (const GmValue<int>* v : {&options.sensitivity, &options.width, &options.contrast, &options.texture}) {
        EXPECT_EQ(v->value, v->defaultValue);
        EXPECT_EQ(v->applied, v->defaultValue);
        EXPECT_EQ(v->previous, v->defaultValue);
    }
}

// Closing undoes opening in reverse: the session goes first because it works on the status image,
// and the engine goes last.
TEST_F(DocumentSessionTest, ClosingEndsSessionThenStatusImageThenEngine)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    // These pointers turn null when the images are deleted, which lets the test see the deletion
    // without touching freed memory.
    QPointer<OvSourceImage> source = model_->sourceImage();
    QPointer<OvSourceImage> blend = model_->blendImage();
    WarningCapture log;
    QObject listener;
    QList<const OvSourceImage*> images;
    QObject::connect(model_, &GmModel::tellImageChanged, &listener, [&](const OvSourceImage* i) { images.append(i); });
    QSignalSpy undo(model_, &GmModel::zeUndoStackChanged);
    ASSERT_TRUE(model_->closeImage());
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(preparedCommands(log.lines()),
              (QStringList{"Ending Session...", "Deleting Status Image...", "Finishing..."}));
    ASSERT_EQ(images.count(), 1);
    // A null image tells listeners that nothing is open; the undo counts both drop to 0 with it.
    EXPECT_EQ(images.at(0), nullptr);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.at(0).at(0).toUInt(), 0u);
    EXPECT_EQ(undo.at(0).at(1).toUInt(), 0u);
    EXPECT_EQ(model_->origin(), GmModel::NothingOpen);
    EXPECT_EQ(model_->sourceImage(), nullptr);
    EXPECT_EQ(model_->engine(), nullptr);
    EXPECT_TRUE(model_->statusArray()->statusImage().isNull());
    // The end-session command freed the images after the engine let go.
    EXPECT_TRUE(source.isNull());
    EXPECT_TRUE(blend.isNull());
}

// In this mode closing shuts down the engine but leaves the model holding the very same source
// image, and the blend image as well.
TEST_F(DocumentSessionTest, HandOverModeKeepsTheImagesAtClose)
{
    DocumentHooks::setStartMode(DocumentHooks::SharedMemoryHandOver);
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    OvSourceImage* source = model_->sourceImage();
    model_->closeImage();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->sourceImage(), source);
    EXPECT_NE(model_->blendImage(), nullptr);
    EXPECT_EQ(model_->engine(), nullptr);
}

// Closing arrives while the model still waits for the init command. The opening must not carry on
// afterwards with images that are being released.
TEST_F(DocumentSessionTest, CloseWhileOpeningReleasesEverything)
{
    QPointer<OvSourceImage> source = twoColourImage(64, 48);
    ASSERT_TRUE(model_->setImages(GmSession::ResetSettings, GmModel::OpenedImage, source, nullptr));
    // The init command is still queued or running: the model is waiting.
    ASSERT_EQ(busyCalls_, QList<bool>{true});
    model_->closeImage();
    ASSERT_TRUE(waitIdle());
    // Exactly one busy period: a second true, or a missing false, would mean that the wait was
    // entered twice or never left.
    EXPECT_EQ(busyCalls_, (QList<bool>{true, false}));
    EXPECT_TRUE(thread_->isOpen());
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(model_->engine(), nullptr);
    // The next document opens normally.
    ASSERT_TRUE(open(twoColourImage(32, 32)));
    EXPECT_NE(model_->imageSmeg()->session(), nullptr);
}

// Who frees an image after a refusal depends on how it came in: images passed to setImages() stay
// the caller's, those already installed in the model are deleted by it.
TEST_F(DocumentSessionTest, InvalidImagesLeaveNothingBehind)
{
    // Not valid: refused, and the caller still owns (and deletes) it.
    std::unique_ptr<OvSourceImage> invalid(new OvSourceImage(QImage(), QString()));
    EXPECT_FALSE(model_->setImages(GmSession::ResetSettings, 1, invalid.get(), nullptr));
    EXPECT_EQ(model_->sourceImage(), nullptr);

    // A valid image with an invalid blend image: the caller keeps both.
    std::unique_ptr<OvSourceImage> image(twoColourImage(16, 16));
    std::unique_ptr<OvSourceImage> badBlend(new OvSourceImage(QImage(), QString()));
    // The good image must not be installed before the blend image is checked; the model would
    // otherwise hold a pointer that unique_ptr deletes here.
    EXPECT_FALSE(model_->setImages(GmSession::ResetSettings, 1, image.get(), badBlend.get()));
    EXPECT_EQ(model_->sourceImage(), nullptr);
    EXPECT_EQ(model_->blendImage(), nullptr);

    // Images the model was given before (as a project restore does) are the
    // model's to free when they turn out invalid.
    QPointer<OvSourceImage> installed = new OvSourceImage(QImage(), QString());
    model_->setSourceImage(installed);
    // Null arguments make setImages() use the images already installed.
    EXPECT_FALSE(model_->setImages(GmSession::PreserveSettings, 2, nullptr, nullptr));
    EXPECT_TRUE(installed.isNull());
    // The origin passed in is recorded although the images were refused.
    EXPECT_EQ(model_->origin(), 2);
}

TEST_F(DocumentSessionTest, ColourAtReadsTheWorkingPixelAndBlackOutside)
{
    // Without a document there is no pixel to read, and the answer is black.
    EXPECT_EQ(model_->colourAt(ImagePointF(1, 1)), QColor(Qt::black));
    QImage image(16, 16, QImage::Format_RGBA8888);
    image.fill(QColor(10, 10, 10));
    // All four pixels of one 2 x 2 block get the same colour, so scaling by 2 gives exactly that
    // colour in one working pixel.
    image.setPixelColor(6, 2, QColor(200, 100, 50));
    image.setPixelColor(7, 3, QColor(200, 100, 50));
    image.setPixelColor(6, 3, QColor(200, 100, 50));
    image.setPixelColor(7, 2, QColor(200, 100, 50));
    model_->setResolution(2);
    // PreserveSettings keeps the factor 2 set above; by its pixel count so small an image would
    // open at 1.
    ASSERT_TRUE(model_->setImages(GmSession::PreserveSettings, 1, new OvSourceImage(image, "c"), nullptr));
    QSignalSpy begun(model_, &GmModel::sessionHasBegun);
    ASSERT_TRUE(begun.wait(20000));
    ASSERT_EQ(model_->resolution(), 2);
    // (7.9, 3.2) / 2 floors to working pixel (3, 1), the block of (6..7, 2..3).
    EXPECT_EQ(model_->colourAt(ImagePointF(7.9, 3.2)), QColor(200, 100, 50));
    // (2, 2) maps to working pixel (1, 1), outside the coloured block.
    EXPECT_EQ(model_->colourAt(ImagePointF(2, 2)), QColor(10, 10, 10));
    // At x = -0.5 the halved coordinate is -0.25: it has to floor to -1, as cutting it to 0 would
    // read a real pixel. At x = 16 it is 8, one past the last working column, 7.
    for (const ImagePointF& outside : {ImagePointF(-0.5, 3), ImagePointF(16, 3), ImagePointF(3, 40)})
        EXPECT_EQ(model_->colourAt(outside), QColor(Qt::black));
}

}  // namespace
