// The program object in a hand-over start, in-process with the real engine:
// the layer comes in from shared memory, the cut-out goes back on Save and
// Apply, a pristine close leaves the layer alone, bad values end the start.
#include "FakePlugin.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmBrushing.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "model/ZembraThread.h"
#include "shell/OvAppStandAlone.h"
#include "shell/RunMain.h"
#include "workspace/BrushingTool.h"

#include "zembra.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace hand_over_program_test {

namespace {

// Left half blue, right half yellow, opaque.
unsigned char twoColourByte(size_t i, int width)
{
    // The bytes run red, green, blue, alpha. Both colours have alpha 255, so an alpha of 0 found
    // later must come from a cut-out.
    static const unsigned char left[4] = {20, 40, 200, 255};
    static const unsigned char right[4] = {230, 220, 30, 255};
    // Turns a byte index into a column, with rows packed without padding. At width 64, byte 130
    // lies in pixel 32, so column 32, the first of the right half; 130 % 4 = 2 then picks the
    // third byte, 30.
    const size_t x = (i / 4) % size_t(width);
    // Indexing the conditional directly is miscompiled by g++ 12 under
    // -fsanitize=undefined (every byte becomes the first one).
    const unsigned char* colour = x < size_t(width) / 2 ? left : right;
    return colour[i % 4];
}

// Starts the program object on argument storage that the fixture owns, so the argv pointers stay
// valid after start() returns. The caller holds the program object and ends the run by destroying
// it.
class HandOverProgramTest : public ShellFixture {
protected:
    // The program's start as runMain does it, with the plug-in's arguments.
    std::unique_ptr<OvAppStandAlone> start(const QStringList& arguments, StartMode mode = StartPluginMapped)
    {
        // Some tests start the program several times; without clearing, the second argv would
        // still begin with the first run's arguments.
        arguments_.clear();
        pointers_.clear();
        for (const QString& a : arguments)
            arguments_.push_back(a.toUtf8());
        // The pointers are taken in a second loop, once arguments_ has stopped growing, so none
        // comes from an element that is still to be moved.
        for (QByteArray& a : arguments_)
            pointers_.push_back(a.data());
        argc_ = int(pointers_.size());
        auto app = std::make_unique<OvAppStandAlone>(mode);
        app->init(argc_, pointers_.data());
        window_ = app->mainWindow();
        return app;
    }

    // The leading :: reaches the free function; a plain waitIdle here would find this member,
    // which takes no arguments.
    static bool waitIdle() { return ::waitIdle(ZembraThread::instance(), 60000); }

    // Paints one vertical stroke at column x, from 2 below the top edge to 2 above the bottom, and
    // submits it as a select command with the given status. It returns after the engine is idle,
    // so strokes are applied in call order. A failed ASSERT leaves this helper, not the calling
    // test.
    static void stroke(int status, double x, int height)
    {
        BrushingTool::setBrushSize(12);
        auto* s = new GmBrushing(GmModel::instance(), QColor(255, 255, 0));
        s->brushing().beginStroke(QPointF(x, 2));
        s->brushing().extendStroke(QPointF(x, height - 2));
        ZembraThread::instance()->submit(new ZeCmdSelect(GmModel::instance(), s, 15, status, ZE_SELECT_PAINT, 0.0f, 0));
        ASSERT_TRUE(waitIdle());
    }

    // Closes the window through its close sequence and waits until it is gone.
    void closeAndWait(const std::function<void()>& close)
    {
        // The guarded pointer has to exist before close() runs: it turns null when the window is
        // destroyed, and that is what the wait polls for. The wait also runs the event loop, so
        // queued steps and a deferred deletion can happen.
        QPointer<OvMainWindow> window = window_;
        close();
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 60000));
    }

    // Owns the bytes that pointers_ points into; changing this vector makes those pointers stale,
    // so both are filled together.
    std::vector<QByteArray> arguments_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

// Follows a whole session: analyse, mark one side to keep and the other to drop, create the
// cut-out, save and apply. Each step waits for the engine before the next one builds on its
// result.
TEST_F(HandOverProgramTest, SaveAndApplyWritesTheCutOutIntoTheResultMemory)
{
    const int width = 64, height = 48;
    FakePlugin plugin(width, height, 8);
    plugin.fill(plugin.source, [](size_t i) { return twoColourByte(i, 64); });
    // The result starts out fully opaque, so the zero alpha checked on the right side shows that
    // the cut-out was written.
    plugin.fill(plugin.result, [](size_t i) { return twoColourByte(i, 64); });
    std::unique_ptr<OvAppStandAlone> app = start(plugin.arguments());
    GmModel* model = GmModel::instance();
    ASSERT_EQ(model->sourceImage(), app->sourceImage());
    ASSERT_NE(app->sourceImage(), nullptr);
    EXPECT_EQ(model->sourceImage()->fileName(), QStringLiteral("Ebene 1 – ü"));
    ASSERT_TRUE(waitIdle());
    model->imageSmeg()->analyse();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(model->imageSmeg()->hasAnalysedSession());
    stroke(ZE_KEEP, 6, height);
    // 64 - 6 = 58, the mirror image of the keep stroke in the blue half. The columns checked
    // below, 3 and 60, lie near these two strokes.
    stroke(ZE_DROP, width - 6, height);

    window_->generateMaskSlot();  // Create Cut-out
    ASSERT_TRUE(waitIdle());
    closeAndWait([this] { window_->saveAndApplySlot(); });
    EXPECT_EQ(app->handOffStatus(), int(HandOffApply));
    // The result is read after the program object is gone, so a write done while it is destroyed
    // counts too. The status has to be read before this.
    app.reset();  // the program's exit

    const std::vector<unsigned char> back = plugin.read(plugin.result);
    // Packed rows of four bytes a pixel, alpha last: pixel (60, 4) has its alpha at (4 * 64 + 60)
    // * 4 + 3 = 1267.
    auto alpha = [&](int x, int y) { return back[(size_t(y) * width + x) * 4 + 3]; };
    auto red = [&](int x, int y) { return back[(size_t(y) * width + x) * 4]; };
    for (int y : {4, 24, 43}) {
        EXPECT_EQ(alpha(3, y), 255) << y;
        EXPECT_EQ(alpha(60, y), 0) << y;
        // The left colour has 20 in red and 200 in blue, so swapped channels would give 200 here.
        EXPECT_EQ(red(3, y), 20) << y;  // R, G, B, A order kept
    }
}

// Starts, waits and closes with no edit in between; the status must be unchanged and the result
// memory identical byte for byte.
TEST_F(HandOverProgramTest, PristineCloseLeavesTheLayerAsItWas)
{
    FakePlugin plugin(16, 16, 16);
    plugin.fill(plugin.source, [](size_t i) { return i % 2 ? 0x40 : 0x01; });
    // Source and result hold different patterns, so copying the picture over the layer would show
    // up in the comparison.
    plugin.fill(plugin.result, [](size_t i) { return (i * 13) % 128; });
    const std::vector<unsigned char> layer = plugin.read(plugin.result);
    std::unique_ptr<OvAppStandAlone> app = start(plugin.arguments());
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    ASSERT_TRUE(waitIdle());
    closeAndWait([this] { window_->close(); });
    EXPECT_EQ(app->handOffStatus(), int(HandOffUnchanged));
    app.reset();
    EXPECT_EQ(plugin.read(plugin.result), layer);
}

// Leaves the run by a throw while the program object is still in scope, so stack unwinding
// destroys it before the handler is entered.
TEST_F(HandOverProgramTest, RunEndingByAnExceptionWritesNothingBack)
{
    FakePlugin plugin(8, 8, 8);
    plugin.fill(plugin.source, [](size_t i) { return i; });
    plugin.fill(plugin.result, [](size_t i) { return 255 - i % 256; });
    const std::vector<unsigned char> layer = plugin.read(plugin.result);
    try {
        std::unique_ptr<OvAppStandAlone> app = start(plugin.arguments());
        ASSERT_TRUE(waitIdle());
        // Makes the picture differ from the layer: this byte becomes 7, while the result's first
        // byte is 255 - 0 = 255.
        static_cast<unsigned char*>(GmModel::instance()->blendImage()->view8().pixels)[0] = 7;
        // The status already reads apply without any save or close, so it cannot be what holds the
        // write back; the test is about the unwinding.
        EXPECT_EQ(app->handOffStatus(), int(HandOffApply));
        throw std::runtime_error("a failure in the run");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(plugin.read(plugin.result), layer);
}

// Runs the same control file twice, once cancelled and once applied, and looks for the output file
// after each run.
TEST_F(HandOverProgramTest, ControlFileRouteWritesTheOutputOnlyOnApply)
{
    QImage input(6, 4, QImage::Format_RGBA8888);
    input.fill(QColor(10, 20, 30, 255));
    ASSERT_TRUE(input.save(path("in.png")));
    QFile control(path("job.qovx"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    // Both names are relative. The check on fileName() below shows the input resolved to the test
    // folder, where the control file lies too.
    control.write(R"(<job><a id="imageIn" src="in.png"/><b id="imageOut" src="out.png"/></job>)");
    control.close();
    // The cancelled run has to come first: an out.png left by the applied run would make its check
    // for no file fail.
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        std::unique_ptr<OvAppStandAlone> app =
            start({QStringLiteral("orvane3"), QStringLiteral("--xmlfd"), path("job.qovx")}, StartPluginXml);
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), path("in.png"));
        ASSERT_TRUE(waitIdle());
        app->setHandOffStatus(apply ? HandOffApply : HandOffCancelled);
        QPointer<OvMainWindow> window = window_;
        // Deleting the window sends no close event, so the status set above is not replaced by the
        // close sequence. The window goes before the program object.
        delete window.data();
        app.reset();
        EXPECT_EQ(QFile::exists(path("out.png")), apply);
    }
    const QImage output(path("out.png"));
    EXPECT_EQ(output.size(), QSize(6, 4));
    // (5, 3) is the last pixel of the 6 by 4 picture; PNG is lossless, so the colour must match
    // exactly.
    EXPECT_EQ(output.pixelColor(5, 3), QColor(10, 20, 30, 255));
}

// A project saved in one hand-over and loaded in the next counts as
// unchanged, yet its cut-out is not the host's layer: Save and Apply writes
// it back, by either route.
TEST_F(HandOverProgramTest, SaveAndApplyAfterLoadProjectWritesTheCutOutBack)
{
    const int width = 64, height = 48;
    FakePlugin plugin(width, height, 8);
    plugin.fill(plugin.source, [](size_t i) { return twoColourByte(i, 64); });
    plugin.fill(plugin.result, [](size_t i) { return twoColourByte(i, 64); });
    QImage input(width, height, QImage::Format_RGBA8888);
    // A row is 64 * 4 = 256 bytes, already a multiple of four, so QImage adds no padding and one
    // copy fills the picture.
    std::memcpy(input.bits(), plugin.read(plugin.source).data(), plugin.bytes);
    ASSERT_TRUE(input.save(path("in.png")));
    QFile control(path("job.qovx"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    control.write(R"(<job><a id="imageIn" src="in.png"/><b id="imageOut" src="out.png"/></job>)");
    control.close();
    const QStringList xmlArguments{QStringLiteral("orvane3"), QStringLiteral("--xmlfd"), path("job.qovx")};

    struct Route {
        StartMode mode;
        const char* project;
    };
    for (const Route& route : {Route{StartPluginMapped, "mapped.qovp"}, Route{StartPluginXml, "xml.qovp"}}) {
        SCOPED_TRACE(route.project);
        // Builds the arguments anew for every start, asking the plug-in again each time on the
        // mapped route.
        auto arguments = [&] { return route.mode == StartPluginXml ? xmlArguments : plugin.arguments(); };
        {
            // The first run paints, saves the project and closes discarding.
            std::unique_ptr<OvAppStandAlone> app = start(arguments(), route.mode);
            ASSERT_TRUE(waitIdle());
            GmModel::instance()->imageSmeg()->analyse();
            ASSERT_TRUE(waitIdle());
            stroke(ZE_KEEP, 6, height);
            stroke(ZE_DROP, width - 6, height);
            // The file name has to be queued before the slot runs, since it answers the save
            // dialog.
            fileAnswers_.push_back(path(route.project));
            window_->fileHandler()->projectSaveAsSlot();
            ASSERT_TRUE(waitIdle());
            ASSERT_TRUE(QFileInfo::exists(path(route.project)));
            // Set before closing, as it answers the question about the unsaved strokes; the run
            // then ends as cancelled.
            answer_ = true;
            closeAndWait([this] { window_->close(); });
            EXPECT_EQ(app->handOffStatus(), int(HandOffCancelled));
        }
        // The discarded run must leave no output, so on the control file route a file found later
        // comes from the second run.
        EXPECT_FALSE(QFile::exists(path("out.png")));
        std::unique_ptr<OvAppStandAlone> app = start(arguments(), route.mode);
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(window_->fileHandler()->loadProject(path(route.project)));
        ASSERT_TRUE(waitIdle());
        // The case under test depends on this: if the loaded project counted as changed, an
        // ordinary write-back of changes would pass too.
        ASSERT_TRUE(GmModel::instance()->isUnchanged());
        // Drops the questions from earlier closes, so the check below sees those of save and apply
        // alone.
        questions_.clear();
        closeAndWait([this] { window_->saveAndApplySlot(); });
        EXPECT_TRUE(questions_.isEmpty());
        EXPECT_EQ(app->handOffStatus(), int(HandOffApply));
        app.reset();

        std::vector<unsigned char> back;
        if (route.mode == StartPluginXml) {
            QImage output(path("out.png"));
            ASSERT_FALSE(output.isNull());
            // The loaded PNG may come in another pixel format; the byte offsets below need red,
            // green, blue, alpha.
            output = output.convertToFormat(QImage::Format_RGBA8888);
            back.assign(output.constBits(), output.constBits() + plugin.bytes);
        } else {
            back = plugin.read(plugin.result);
        }
        auto alpha = [&](int x, int y) { return back[(size_t(y) * width + x) * 4 + 3]; };
        for (int y : {4, 24, 43}) {
            EXPECT_EQ(alpha(3, y), 255) << y;
            EXPECT_EQ(alpha(60, y), 0) << y;
        }
    }
}

// Goes through runMain instead of start(), because the exit status is what is checked, and runMain
// must return by itself here.
TEST_F(HandOverProgramTest, BadValuesEndTheStartWithStatus12AndNoDocument)
{
    FakePlugin plugin(8, 8, 8);
    plugin.fill(plugin.result, [](size_t i) { return i; });
    const std::vector<unsigned char> layer = plugin.read(plugin.result);
    QStringList arguments = plugin.arguments();
    // Spoils a single argument and keeps the plug-in's others, so the refusal comes from this
    // value.
    arguments[6] = QStringLiteral("12");
    for (const QString& a : arguments)
        arguments_.push_back(a.toUtf8());
    for (QByteArray& a : arguments_)
        pointers_.push_back(a.data());
    argc_ = int(pointers_.size());
    EXPECT_EQ(runMain(argc_, pointers_.data()), 12);
    // exists() is asked first, so instance() is called only when there is a model to look at.
    EXPECT_TRUE(!GmModel::exists() || !GmModel::instance()->sourceImage());
    plugin.closeGiven();
    EXPECT_EQ(plugin.read(plugin.result), layer);
}

}  // namespace

}  // namespace hand_over_program_test
