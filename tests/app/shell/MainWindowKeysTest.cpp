// The main window's keys with an analysed image: Space holds the Hand tool,
// Escape and Ctrl+. cancel the current tool, Backspace deletes the active
// patch, and every key that is not an auto-repeat then reaches the current
// tool. Escape in the colour workspace, which floats outside the window,
// does the same.
#include "ShellFixture.h"

#include "RecordingTool.h"

#include "files/FileHandler.h"
#include "model/RectRegion.h"
#include "model/Rectangle.h"
#include "options/colour/ColourWorkspace.h"
#include "workspace/PanTool.h"

#include <QApplication>
#include <QKeyEvent>

#include <vector>

namespace main_window_keys_test {

namespace {

// Records cancels and keys instead of acting on them.
class KeyRecordingTool : public RecordingTool {
public:
    KeyRecordingTool() : RecordingTool(QStringLiteral("Recorder")) {}
    void cancel() override { ++cancels; }
    void keyEvent(QKeyEvent*) override { ++keys; }
    int cancels = 0;
    int keys = 0;
};

// One key event to send, and the tool that must be current right after it. Checking after each
// stroke rather than at the end of the row catches a switch that comes one event too early or too
// late.
struct Stroke {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool repeat;
    char toolAfter;  // 'R' the recorder, 'H' the Hand tool
};

constexpr QEvent::Type Press = QEvent::KeyPress;
constexpr QEvent::Type Release = QEvent::KeyRelease;

// One case. The two counts are totals over all its strokes and cover only the recorder; what the
// Hand tool receives is not counted. In the first row the press goes to the Hand tool, while the
// release first brings the recorder back and then reaches it, so keysAtRecorder is 1.
struct Row {
    const char* name;
    char startTool;
    bool activePatch;
    // Sends the strokes to the colour workspace instead of the main window.
    bool fromPanel;
    std::vector<Stroke> strokes;
    int cancels;
    int keysAtRecorder;
};

class MainWindowKeysTest : public ShellFixture {};

TEST_F(MainWindowKeysTest, KeysSwitchCancelAndDelete)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The rows share one window and one image, so each must end with no patch left and the
    // recorder no longer current. The modifier rows show that the match is exact: Ctrl+. cancels,
    // but adding Shift makes it an ordinary key.
    const Row rows[] = {
        {"Space holds the Hand tool", 'R', false, false,
         {{Press, Qt::Key_Space, none, false, 'H'}, {Release, Qt::Key_Space, none, false, 'R'}}, 0, 1},
        {"auto-repeat is ignored",
         'R',
         false,
         false,
         {{Press, Qt::Key_Space, none, false, 'H'},
          {Press, Qt::Key_Space, none, true, 'H'},
          {Release, Qt::Key_Space, none, true, 'H'},
          {Release, Qt::Key_Space, none, false, 'R'}},
         0,
         1},
        {"Shift+Space forgets the tool to go back to",
         'R',
         false,
         false,
         {{Press, Qt::Key_Space, none, false, 'H'},
          {Press, Qt::Key_Space, Qt::ShiftModifier, false, 'H'},
          {Release, Qt::Key_Space, none, false, 'H'}},
         0,
         0},
        {"Space with the Hand tool current switches nothing", 'H', false, false,
         {{Press, Qt::Key_Space, none, false, 'H'}, {Release, Qt::Key_Space, none, false, 'H'}}, 0, 0},
        {"Ctrl+. cancels", 'R', false, false, {{Press, Qt::Key_Period, ctrl, false, 'R'}}, 1, 1},
        {". alone only reaches the tool", 'R', false, false, {{Press, Qt::Key_Period, none, false, 'R'}}, 0, 1},
        {"Ctrl+Shift+. only reaches the tool", 'R', false, false,
         {{Press, Qt::Key_Period, ctrl | Qt::ShiftModifier, false, 'R'}}, 0, 1},
        {"Escape cancels", 'R', false, false, {{Press, Qt::Key_Escape, none, false, 'R'}}, 1, 1},
        {"an auto-repeated Escape is ignored", 'R', false, false, {{Press, Qt::Key_Escape, none, true, 'R'}}, 0, 0},
        {"Backspace without a patch only reaches the tool", 'R', false, false,
         {{Press, Qt::Key_Backspace, none, false, 'R'}}, 0, 1},
        {"Backspace deletes the active patch", 'R', true, false, {{Press, Qt::Key_Backspace, none, false, 'R'}}, 0,
         1},
        {"Escape in the colour workspace cancels", 'R', false, true, {{Press, Qt::Key_Escape, none, false, 'R'}}, 1, 1},
    };

    OvMainWindow* window = makeWindow();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 60));
    const QString file = path(QStringLiteral("keys.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    // Waiting for idle matters here: the analysis picks a tool when it ends, which could otherwise
    // replace the recorder in the middle of a row.
    ASSERT_TRUE(window->fileHandler()->loadImage(file));
    waitUntilIdle();
    auto* hand = qobject_cast<PanTool*>(window->toolOfClass("PanTool"));
    ASSERT_NE(hand, nullptr);
    // The colour workspace floats outside the window.
    QWidget* panel = window->colourWorkspace();
    ASSERT_NE(panel, nullptr);
    GmModel* model = GmModel::instance();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new recorder for each row starts both counts at zero.
        KeyRecordingTool recorder;
        // The cast gives both branches of the conditional the common type GmTool*.
        ASSERT_TRUE((row.startTool == 'H' ? static_cast<GmTool*>(hand) : &recorder)->installSlot());
        RectRegion* patch = nullptr;
        if (row.activePatch) {
            patch = new RectRegion(model, QPointF(4, 4));
            patch->rectangle().dragCornerTo(QPointF(20, 16));
            patch->startSubSession(nullptr);
            waitUntilIdle();
            // The check that follows keeps the Backspace row honest: if the patch never became
            // active, the later test for a null active region would pass without any deletion.
            model->setActiveRegion(patch, 0);
            ASSERT_EQ(model->activeRegion(), patch);
        }
        for (const Stroke& stroke : row.strokes) {
            QKeyEvent event(stroke.type, stroke.key, stroke.modifiers, QString(), stroke.repeat);
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack and the current tool can be checked at once. Naming the receiver
            // also makes the row independent of the keyboard focus.
            QApplication::sendEvent(row.fromPanel ? panel : window, &event);
            EXPECT_EQ(GmTool::currentTool(), stroke.toolAfter == 'H' ? static_cast<GmTool*>(hand) : &recorder);
        }
        EXPECT_EQ(recorder.cancels, row.cancels);
        EXPECT_EQ(recorder.keys, row.keysAtRecorder);
        // Any row with an active patch is expected to delete it. The pointer is only compared
        // here, never dereferenced, because the patch may be gone by now.
        if (patch) {
            EXPECT_EQ(model->activeRegion(), nullptr);
            EXPECT_FALSE(model->regions().contains(patch));
        }
        // Lets work started by the strokes finish before the next row uses the same model.
        waitUntilIdle();
        // The recorder hands over to No Tool when it goes.
        window->selectToolOrFallback(GmTool::noTool());
    }
}

}  // namespace

}  // namespace main_window_keys_test
