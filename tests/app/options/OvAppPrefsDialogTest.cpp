/*
 * Runs the workspace settings dialog modally, drives its buttons from a timer, and checks what OK
 * and Cancel leave in the preferences. Each test gets a fresh AppPreferences, a signal spy on each
 * colour, and a chooser hook that answers at once with one fixed colour. run() opens the dialog,
 * lets a callback act on it, presses the given button and returns the result. The dialogs are
 * built without arguments and pickBlend() finds its colour through AppPreferences::instance(), so
 * the fixture's preferences have to exist before a dialog does.
 */
#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "options/OvAppPrefsDialog.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Differs from the blue, grey and green used in the tests, so finding it in a colour proves that
// it came from the chooser.
const QColor Picked(10, 200, 30);

class OvAppPrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences come first because the spies below attach to the colours they hold.
        prefs_ = std::make_unique<AppPreferences>();
        GmColor::setChooserHook([](const QColor&) { return Picked; });
        for (GmColor* c : prefs_->colours())
            spies_.emplace_back(std::make_unique<QSignalSpy>(c, &GmColor::colorChanged));
    }
    void TearDown() override
    {
        // The hook is static and would outlast this test, so it is emptied. The spies go before
        // the colours they watch, the reverse of the order in SetUp().
        GmColor::setChooserHook({});
        spies_.clear();
        prefs_.reset();
    }
    GmColor* colour(AppPreferences::ColourIndex i) { return prefs_->colour(i); }

    // Runs the dialog; `during` acts on it while it is open, then OK or Cancel.
    int run(const std::function<void(OvAppPrefsDialog&)>& during, QDialogButtonBox::StandardButton press)
    {
        OvAppPrefsDialog dialog;
        // A zero timer fires only once an event loop runs, which is the one inside execAndApply(),
        // so the callback finds the dialog open. Capturing by reference works because run() does
        // not return before the dialog is closed.
        QTimer::singleShot(0, &dialog, [&] {
            during(dialog);
            dialog.findChild<QDialogButtonBox*>()->button(press)->click();
        });
        return dialog.execAndApply();
    }
    int signalsSeen() const
    {
        // Counts colours and not signals: a colour that changed twice still adds 1, so the result
        // cannot exceed the number of spies.
        int n = 0;
        for (const auto& spy : spies_)
            n += spy->count() > 0 ? 1 : 0;
        return n;
    }

    SettingsSandbox sandbox_;
    std::unique_ptr<AppPreferences> prefs_;
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

void pickBlend(OvAppPrefsDialog&)
{
    // The button belongs to the colour and not to the dialog, so the dialog argument is not
    // needed. The click asks the chooser hook, which returns Picked.
    AppPreferences::instance()->colour(AppPreferences::BlendMask)->button()->click();
}

TEST_F(OvAppPrefsDialogTest, FirstOpeningShowsTheStoredPreferences)
{
    OvAppPrefsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Workspace Settings");
    ASSERT_EQ(dialog.tabs()->count(), 2);
    EXPECT_EQ(dialog.tabs()->tabText(0), "General");
    EXPECT_EQ(dialog.tabs()->tabText(1), "Colors");
    EXPECT_TRUE(dialog.useDefaultsButton()->isChecked());
    EXPECT_FALSE(dialog.restoreLastSessionButton()->isChecked());
    EXPECT_TRUE(dialog.tabletPressureBox()->isChecked());

    // Two colours a row: button, label, button, label.
    auto* grid = dialog.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < AppPreferences::ColourCount; ++i) {
        // For i = 3 this gives row 1 and column 2, with the label beside it in column 3.
        const int row = i / 2, column = 2 * (i % 2);
        EXPECT_EQ(grid->itemAtPosition(row, column)->widget(), colour(AppPreferences::ColourIndex(i))->button());
        EXPECT_NE(grid->itemAtPosition(row, column + 1)->widget(), nullptr);
    }
}

TEST_F(OvAppPrefsDialogTest, OkKeepsAndCancelRevertsTheColours)
{
    const struct {
        const char* name;
        std::function<void(OvAppPrefsDialog&)> during;
        QDialogButtonBox::StandardButton press;
        QColor blend;
        // Cancel makes all seven colours signal, even if nothing was touched, while OK signals
        // just the colour that was picked.
        int coloursSignalled;
    } rows[] = {
        {"pick, Cancel", pickBlend, QDialogButtonBox::Cancel, Qt::blue, 7},
        {"pick, OK", pickBlend, QDialogButtonBox::Ok, Picked, 1},
        {"Restore Defaults, Cancel",
         [](OvAppPrefsDialog& d) { d.restoreDefaultsButton()->click(); }, QDialogButtonBox::Cancel, Qt::blue, 7},
        {"nothing, Cancel", [](OvAppPrefsDialog&) {}, QDialogButtonBox::Cancel, Qt::blue, 7},
    };
    for (const auto& row : rows) {
        colour(AppPreferences::DeleteMask)->setCurrent(Qt::gray);  // a committed non-default
        // Committing makes the current colour the one that Cancel goes back to. Without it the
        // rows would revert to whatever was committed earlier.
        colour(AppPreferences::DeleteMask)->commitChangeSlot();
        colour(AppPreferences::BlendMask)->setCurrent(Qt::blue);
        colour(AppPreferences::BlendMask)->commitChangeSlot();
        // Setting the starting colours can signal as well, so the spies are emptied to count only
        // what the dialog causes.
        for (auto& spy : spies_)
            spy->clear();

        const int result = run(row.during, row.press);
        EXPECT_EQ(result, row.press == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected) << row.name;
        EXPECT_EQ(colour(AppPreferences::BlendMask)->current(), row.blend) << row.name;
        // Current and committed must agree once the dialog is closed, whichever button closed it;
        // a difference would mean a change left half done.
        EXPECT_EQ(colour(AppPreferences::BlendMask)->committed(), row.blend) << row.name;
        EXPECT_EQ(colour(AppPreferences::DeleteMask)->current(), QColor(Qt::gray)) << row.name;
        EXPECT_EQ(signalsSeen(), row.coloursSignalled) << row.name;
    }
}

TEST_F(OvAppPrefsDialogTest, ColourAcceptedOnceSurvivesALaterCancel)
{
    run(pickBlend, QDialogButtonBox::Ok);
    // The second dialog starts from the accepted colour, so cancelling its Restore Defaults leads
    // back to Picked and not to the colour from before the first dialog.
    run([](OvAppPrefsDialog& d) { d.restoreDefaultsButton()->click(); }, QDialogButtonBox::Cancel);
    EXPECT_EQ(colour(AppPreferences::BlendMask)->current(), Picked);
    EXPECT_EQ(colour(AppPreferences::KeepMask)->current(), QColor(Qt::green));
}

TEST_F(OvAppPrefsDialogTest, FlagsChangeOnlyWithOk)
{
    // Flips both flags from their starting state. As the Cancel run must leave the flags alone,
    // the OK run begins from the same state and the same lambda can be used again.
    const auto toggle = [](OvAppPrefsDialog& d) {
        d.restoreLastSessionButton()->click();
        d.tabletPressureBox()->click();
    };
    run(toggle, QDialogButtonBox::Cancel);
    EXPECT_FALSE(prefs_->persistOptions());
    EXPECT_TRUE(prefs_->useTabletPressure());
    run(toggle, QDialogButtonBox::Ok);
    EXPECT_TRUE(prefs_->persistOptions());
    EXPECT_FALSE(prefs_->useTabletPressure());

    OvAppPrefsDialog again;
    EXPECT_TRUE(again.restoreLastSessionButton()->isChecked());
    EXPECT_FALSE(again.tabletPressureBox()->isChecked());
}

TEST_F(OvAppPrefsDialogTest, NextDialogReusesButtonsAndStartsOnTheLastPage)
{
    QToolButton* keep = colour(AppPreferences::KeepMask)->button();
    {
        // A Qt parent deletes its children, so the dialog has to release the button before it is
        // destroyed. The block ends the dialog's life, and the null parent afterwards shows that
        // the button was released and still exists.
        OvAppPrefsDialog dialog;
        EXPECT_EQ(keep->window(), &dialog);
        dialog.tabs()->setCurrentIndex(1);
    }
    EXPECT_EQ(keep->parent(), nullptr);
    OvAppPrefsDialog next;
    EXPECT_EQ(next.tabs()->currentIndex(), 1);
    EXPECT_EQ(colour(AppPreferences::KeepMask)->button(), keep);
    EXPECT_EQ(keep->window(), &next);
    // The page is remembered beyond the life of a dialog, so it is set back to the first one for
    // the tests that follow.
    next.tabs()->setCurrentIndex(0);
}

TEST_F(OvAppPrefsDialogTest, ColoursPageShowsThePickedSwatch)
{
    QImage shot;
    run(
        [&](OvAppPrefsDialog& d) {
            pickBlend(d);
            // The colours page has to be the current one when the grab is taken, as the widgets of
            // a hidden page are not drawn.
            d.tabs()->setCurrentIndex(1);
            d.resize(d.sizeHint());
            QToolButton* blend = colour(AppPreferences::BlendMask)->button();
            shot = d.grab().toImage();
            const QPoint centre = blend->mapTo(&d, blend->rect().center());
            // Widget positions are in logical units and the image in device pixels: at a ratio of
            // 2 the point (40, 30) is pixel (80, 60).
            EXPECT_EQ(shot.pixelColor(centre * shot.devicePixelRatio()), Picked);
            QToolButton* keep = colour(AppPreferences::KeepMask)->button();
            const QPoint keepCentre = keep->mapTo(&d, keep->rect().center());
            EXPECT_EQ(shot.pixelColor(keepCentre * shot.devicePixelRatio()), QColor(Qt::green));
            d.tabs()->setCurrentIndex(0);
        },
        QDialogButtonBox::Ok);
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/workspace-settings-colours.png"));
}

}  // namespace
