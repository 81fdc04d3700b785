// The edge finding panel: its labels and controls, the button states, the
// settings it writes, and the one analysis per opened image (the second
// panel's submission cancels the first) with the real engine.
#include "SettingsSandbox.h"
#include "BlockingCommand.h"
#include "DocumentFixture.h"

#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "values/AppPreferences.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageEdgeFinder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QSettings>
#include <QSlider>
#include <QToolButton>

namespace {
class EdgeFinderTest : public DocumentFixture {
protected:
    // Being a member of the derived class, the sandbox is built after the DocumentFixture part but
    // before SetUp() runs, and it is destroyed before that base part.
    SettingsSandbox sandbox_;
};

// Counted when the signal arrives: the commands are gone afterwards. The
// counting ends with `scope`, which lives no longer than `count`.
void countAnalyses(ZembraThread* thread, void (ZembraThread::*signal)(ZembraCommand*), int& count,
                   QObject* scope)
{
    QObject::connect(thread, signal, scope, [&count](ZembraCommand* command) {
        // The comparison adds 1 for an image analysis and 0 for any other kind of command, so
        // unrelated work on the thread does not disturb the count.
        count += dynamic_cast<ZeCmdAnalyseImage*>(command) != nullptr;
    });
}
}

TEST_F(EdgeFinderTest, LabelsToggleAndShowEdgesLimit)
{
    QWidget main;
    ImageEdgeFinder finder(GmModel::instance(), &main, &main, QStringLiteral("F7"));
    EXPECT_EQ(finder.objectName(), QStringLiteral("DockWidget: Edge Finding"));
    EXPECT_EQ(finder.windowTitle(), QStringLiteral("Edge Finding"));
    EXPECT_FALSE(finder.isPatchPanel());
    EXPECT_FALSE(finder.panel()->isEnabled()) << "disabled until an image arrives";
    EdgeDetectionOptions* panel = finder.panel();

    panel->sensitivitySlider()->setValue(50);
    EXPECT_EQ(panel->sensitivityBox()->title(), QStringLiteral("Number of Edges:    50 %"));
    // The limit lies between the first two rows: at 100 there are no edges to show, at 99 there
    // are. The value 1 covers the low end.
    const struct {
        int sensitivity;
        bool canShow;
    } rows[] = {{100, false}, {99, true}, {1, true}};
    for (const auto& row : rows) {
        panel->sensitivitySlider()->setValue(row.sensitivity);
        EXPECT_EQ(finder.canShowEdges(), row.canShow) << row.sensitivity;
    }

    // isHidden() is asked and not isVisible(), because the finder is never shown here: isVisible()
    // would be false for each child whatever the advanced button did.
    EXPECT_TRUE(panel->contrastBox()->isHidden());
    EXPECT_TRUE(panel->textureBox()->isHidden());
    // click() does nothing on a disabled button, and without an image the panel is disabled, so it
    // has to be enabled by hand first.
    panel->setEnabled(true);
    panel->advancedButton()->click();
    EXPECT_FALSE(panel->contrastBox()->isHidden());
    EXPECT_FALSE(panel->textureBox()->isHidden());
    EXPECT_EQ(panel->advancedButton()->toolTip(), QStringLiteral("Hide the advanced options"));
    panel->advancedButton()->click();
    EXPECT_TRUE(panel->contrastBox()->isHidden());
    EXPECT_EQ(panel->advancedButton()->toolTip(), QStringLiteral("Show the advanced options"));
}

// Apply, then the analysis is cancelled: the applied values go back and the
// panel offers Apply again once the command is gone.
TEST_F(EdgeFinderTest, ACancelledApplyEnablesApplyAgain)
{
    QWidget main;
    ImageEdgeFinder finder(GmModel::instance(), &main, &main, QStringLiteral("F7"));
    EdgeDetectionOptions* panel = finder.panel();
    QImage noise(400, 300, QImage::Format_RGBA8888);
    // A fixed seed gives the same noise on each run. The multiplication wraps modulo 2^32, which
    // is well defined for an unsigned type.
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        uchar* row = noise.scanLine(y);
        // The loop runs over bytes, four to a pixel: 400 pixels make 1600 steps a row. Bytes 3, 7,
        // 11 and so on are the alpha and stay opaque. The others take the top byte of the seed, as
        // the low bits of such a generator repeat after short periods.
        for (int x = 0; x < noise.width() * 4; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = (x % 4 == 3) ? 255 : uchar(seed >> 24);
        }
    }
    ASSERT_TRUE(open(new OvSourceImage(noise, QStringLiteral("noise"))));
    ASSERT_TRUE(waitIdle());
    // Lets events still queued for the panel be delivered before its state is read or changed.
    QCoreApplication::processEvents();
    SegmentationStuff* image = model_->imageSmeg();
    // Kept to pick a value that differs from it and to check that the cancel brings it back.
    const int appliedBefore = image->options().sensitivity.applied;

    // The analysis waits behind a held command, so the cancel always finds
    // it unfinished however fast the machine is.
    CommandGate gate;
    thread_->submit(new BlockingCommand(&gate, QStringLiteral("Holding...")));
    // A slider set to the value it already has emits no change, and Apply would stay off. So the
    // test takes 80, or 81 if 80 is what the image was analysed with.
    panel->sensitivitySlider()->setValue(appliedBefore == 80 ? 81 : 80);
    panel->applyButton()->click();
    // Checked while the gate is still closed: Apply has registered its analysis with the image,
    // although the command cannot have begun.
    ASSERT_NE(image->runningAnalysis(), nullptr);
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    // The cancel must come before the release. The other way round the analysis could start, and
    // perhaps finish, before it is cancelled, and the new value would rightly stay applied.
    thread_->cancelCommandsSlot();
    gate.release();
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(image->runningAnalysis(), nullptr);
    // The slider was moved to another value before Apply, so equality here means that the cancel
    // put the earlier value back.
    EXPECT_EQ(image->options().sensitivity.applied, appliedBefore);
    EXPECT_TRUE(panel->applyButton()->isEnabled());
}

TEST_F(EdgeFinderTest, ShowingARecordSetsTheControls)
{
    // The second argument tells whether the panel is the image-level one; false makes it a patch
    // panel, which is filled from whatever record it is shown.
    EdgeDetectionOptions panel(GmModel::instance(), false);
    EDOs record;
    record.sensitivity.value = 70;
    record.width.value = 12;
    record.contrast.value = EDOs::HighContrast;
    record.texture.value = EDOs::FineTexture;
    panel.showOptions(&record);
    EXPECT_EQ(panel.sensitivitySlider()->value(), 70);
    EXPECT_EQ(panel.widthSlider()->value(), 12);
    // The option buttons share one index over both groups: 0 is the High contrast and 5 the Fine
    // texture.
    EXPECT_TRUE(panel.optionButton(0)->isChecked()) << "High";
    EXPECT_TRUE(panel.optionButton(5)->isChecked()) << "Fine";
    // An unknown contrast leaves the buttons as they were.
    record.contrast.value = 5;
    panel.showOptions(&record);
    EXPECT_TRUE(panel.optionButton(0)->isChecked());
}

TEST_F(EdgeFinderTest, SettingsAreWrittenOnlyByTheImageLevelPanelWithPersistOptions)
{
    // Either condition alone writes nothing; both together are needed. The first two rows each
    // leave one of them out, so a check that was dropped from the panel would show up in one of
    // them.
    const struct {
        bool imageLevel;
        bool persist;
        bool written;
    } rows[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& row : rows) {
        // Keys written for one row would otherwise still be there for the next and make contains()
        // true for the wrong reason.
        QSettings().clear();
        AppPreferences preferences;
        preferences.setPersistOptions(row.persist);
        {
            // The panel lives in its own block, so it is destroyed before the settings are read,
            // and values it writes as late as in its destructor are seen too.
            EdgeDetectionOptions panel(GmModel::instance(), row.imageLevel);
            panel.sensitivitySlider()->setValue(42);
        }
        QSettings settings;
        // One key is looked up for the slider and one for each group of buttons, so all three
        // kinds of control are covered.
        EXPECT_EQ(settings.contains("EdgeDetectionOptions/NumberofEdges"), row.written);
        EXPECT_EQ(settings.contains("EdgeDetectionOptions/EdgeContrast/Medium"), row.written);
        EXPECT_EQ(settings.contains("EdgeDetectionOptions/Filtering/Fine"), row.written);
        if (row.written) {
            EXPECT_EQ(settings.value("EdgeDetectionOptions/NumberofEdges").toInt(), 42);
        }
    }
}

TEST_F(EdgeFinderTest, OneAnalysisPerOpenedImageAndTheButtonStates)
{
    QWidget main;
    ImageEdgeFinder finder(GmModel::instance(), &main, &main, QStringLiteral("F7"));
    // Both panels exist before the image is opened, so both react to its arrival. That is what
    // produces the two submissions, of which one survives.
    EdgeDetectionOptions patchPanel(GmModel::instance(), false);
    EdgeDetectionOptions* panel = finder.panel();

    // The counters are declared before `scope`, so they are destroyed after it and no connected
    // lambda can write to a dead counter.
    int started = 0;
    int cancelled = 0;
    QObject scope;
    countAnalyses(thread_.get(), &ZembraThread::commandStarted, started, &scope);
    // Two signals feed the same counter, so it does not matter by which of them the thread reports
    // the cancelled analysis.
    countAnalyses(thread_.get(), &ZembraThread::commandCancelling, cancelled, &scope);
    countAnalyses(thread_.get(), &ZembraThread::commandDiscarded, cancelled, &scope);

    ASSERT_TRUE(open(twoColourImage(64, 48)));
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(cancelled, 1) << "the second panel's submission cancels the first";
    SegmentationStuff* image = model_->imageSmeg();
    EXPECT_TRUE(image->hasAnalysedSession());
    EXPECT_EQ(panel->boundHolder(), image);
    EXPECT_EQ(patchPanel.boundHolder(), image);

    // Unchanged since the completed analysis: Apply and Revert are off.
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    EXPECT_FALSE(panel->revertButton()->isEnabled());
    // One step up is enough to count as a change. A slider clamps to its range, so this relies on
    // the starting width being below the maximum.
    panel->widthSlider()->setValue(panel->widthSlider()->value() + 1);
    EXPECT_TRUE(panel->applyButton()->isEnabled());
    EXPECT_TRUE(panel->revertButton()->isEnabled());
    // Compared with the record and not with a fixed value, so the check holds whatever the default
    // width is.
    EXPECT_EQ(panel->defaultsButton()->isEnabled(), image->options().isNotDefault());
    // Revert brings back the applied width, so nothing differs from the last analysis and Apply
    // goes off without a new run.
    panel->revertButton()->click();
    EXPECT_FALSE(panel->applyButton()->isEnabled());

    // Apply analyses again once.
    const int before = started;
    panel->sensitivitySlider()->setValue(30);
    panel->applyButton()->click();
    EXPECT_FALSE(panel->applyButton()->isEnabled()) << "pending, nothing changed";
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    // Counted from `before` and not from zero, because the opening may have started one analysis
    // or two, depending on whether the cancelled one had already begun.
    EXPECT_EQ(started, before + 1);
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    EXPECT_EQ(image->options().sensitivity.applied, 30);

    // grab() renders the widget although it was never shown on a screen. The picture is kept for a
    // person to look at; the test itself only asks that there is one.
    QImage shot = finder.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/edge_finding_panel.png"));
    EXPECT_FALSE(shot.isNull());

    // Closing the image disables and unbinds the panels.
    model_->closeImage();
    // The panels must let go of the holder when the image closes, as a pointer kept past that
    // point could refer to an object that is gone.
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(panel->boundHolder(), nullptr);
    EXPECT_FALSE(panel->applyButton()->isEnabled());
}
