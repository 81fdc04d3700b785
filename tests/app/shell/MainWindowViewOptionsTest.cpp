// The view options in the main window's status bar: the Workspace
// Resolution submenu and the combo box follow each other and the model, and
// "Show Object Edges" in the View menu and in the bar are one setting.
#include "OutlinePixels.h"
#include "Screenshots.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "options/EdgeDetectionOptions.h"
#include "options/ImageEdgeFinder.h"
#include "workspace/ImageView.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace main_window_view_options_test {

namespace {

class MainWindowViewOptionsTest : public ShellFixture {
protected:
    // Finds the submenu by its visible text and gives null when no entry matches, so a caller has
    // to assert the result before using it.
    static QMenu* resolutionMenu(OvMainWindow* window)
    {
        for (QAction* action : window->imageMenu()->actions())
            if (action->menu() && action->text() == QLatin1String("Workspace Resolution"))
                return action->menu();
        return nullptr;
    }

    // Two colours side by side: the analysis finds the edge between them.
    QString twoColourPhoto()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(20, 160, 60));
        // Only columns 32 to 63 are repainted, so the 64-pixel-wide image splits into equal halves
        // that meet between x = 31 and x = 32.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 32; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(200, 40, 120));
        const QString file = path(QStringLiteral("two.png"));
        // PNG is lossless, so the border between the colours stays sharp in the file that is
        // loaded.
        image.save(file, "PNG");
        return file;
    }

    // Returns the first checked entry's text, or an empty string when none is checked; that
    // matches none of the choices the test makes, so a menu without a check mark fails the
    // comparison.
    static QString checkedText(const QMenu* menu)
    {
        for (QAction* action : menu->actions())
            if (action->isChecked())
                return action->text();
        return QString();
    }
};

TEST_F(MainWindowViewOptionsTest, ResolutionMenuComboAndModelAgree)
{
    OvMainWindow* window = makeWindow();
    ViewOptions* options = ViewOptions::instance();
    ASSERT_NE(options, nullptr);
    // ViewOptions is reached through a global instance; its parent shows that it is the one
    // sitting in this window's bar.
    EXPECT_EQ(options->parentWidget(), window->statusBar());
    QMenu* menu = resolutionMenu(window);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"1:1", "1:2", "1:4", "1:8"}));
    // The starting resolution is compared between menu and combo box, without demanding a
    // particular one.
    EXPECT_EQ(checkedText(menu), options->resolutionCombo()->currentText());

    struct Step {
        bool fromMenu;
        QString choice;
        int factor;
    };
    // The steps alternate between menu and combo box, and each picks another factor than the step
    // before, so a control that fails to follow is left showing the old choice. For example, "1:4"
    // from the menu must give factor 4, then "1:2" from the combo box must give 2.
    const Step steps[] = {{true, "1:4", 4}, {false, "1:2", 2}, {true, "1:8", 8}, {false, "1:1", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choice.toStdString());
        if (step.fromMenu) {
            for (QAction* action : menu->actions())
                if (action->text() == step.choice)
                    action->trigger();
        } else {
            options->resolutionCombo()->setCurrentText(step.choice);
        }
        // The same three checks run whichever side made the choice, so the control that was used
        // is tested along with the one that has to follow.
        EXPECT_EQ(options->resolutionCombo()->currentText(), step.choice);
        EXPECT_EQ(checkedText(menu), step.choice);
        EXPECT_EQ(GmModel::instance()->resolution(), step.factor);
    }
}

TEST_F(MainWindowViewOptionsTest, ShowObjectEdgesIsOneSettingEnabledWithAnImage)
{
    OvMainWindow* window = makeWindow();
    window->resize(900, 600);
    window->show();
    QAction* edges = window->action(OvMainWindow::ShowObjectEdgesAction);
    ViewOptions* options = ViewOptions::instance();
    ASSERT_NE(edges, nullptr);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->showEdgesBox(), nullptr);
    // Without an image the box is off and shows unchecked.
    EXPECT_FALSE(options->showEdgesBox()->isEnabled());
    EXPECT_FALSE(options->showsObjectEdges());

    openChangedImage(window);
    EXPECT_TRUE(options->showEdgesBox()->isEnabled());
    EXPECT_TRUE(edges->isEnabled());
    // Starting from a known off state means the single click below has to turn the setting on.
    edges->setChecked(false);
    EXPECT_FALSE(options->showEdgesBox()->isChecked());
    options->showEdgesBox()->click();
    EXPECT_TRUE(edges->isChecked());
    EXPECT_TRUE(options->showsObjectEdges());

    // The bar sits in the status bar, drawn over the bar's own background.
    const QImage shot = window->grab().toImage();
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    shot.save(screenshotPath(QStringLiteral("main-window-view-options.png")));
    // Mapped into the window's coordinates, because the grabbed image starts at the window's
    // top-left corner.
    const QRect bar(options->mapTo(window, QPoint(0, 0)), options->size());
    // The loops below read pixels without bounds checks of their own, so the bar must lie inside
    // the image.
    ASSERT_TRUE(shot.rect().contains(bar));
    // One pixel in from the status bar's corner serves as the sample of the plain background.
    const QRgb corner = shot.pixel(window->statusBar()->mapTo(window, QPoint(1, 1)));
    int drawn = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
    // here.
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            drawn += shot.pixel(x, y) != corner;
    // More than a twentieth of the area must differ from the background: a bar of 400 x 20 has
    // 8000 pixels and needs over 400.
    EXPECT_GT(drawn, bar.width() * bar.height() / 20);
}

TEST_F(MainWindowViewOptionsTest, F2TheMenuAndTheBoxShowAndHideTheOutlines)
{
    OvMainWindow* window = makeWindow();
    window->resize(900, 600);
    window->show();
    QAction* edges = window->action(OvMainWindow::ShowObjectEdgesAction);
    ASSERT_NE(edges, nullptr);
    QCheckBox* box = ViewOptions::instance()->showEdgesBox();
    ASSERT_NE(box, nullptr);
    // Before any image, and after a file that fails to open, the entry and
    // the box agree.
    EXPECT_EQ(edges->isChecked(), box->isChecked());
    EXPECT_FALSE(window->fileHandler()->loadImage(path(QStringLiteral("missing.png"))));
    EXPECT_EQ(edges->isChecked(), box->isChecked());
    EXPECT_FALSE(edges->isEnabled());

    // Asserted rather than expected, since everything that follows needs the loaded image.
    ASSERT_TRUE(window->fileHandler()->loadImage(twoColourPhoto()));
    waitUntilIdle();
    ASSERT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(edges->isChecked());
    EXPECT_TRUE(edges->isEnabled());
    EXPECT_GT(outlinePixels(window, QStringLiteral("edges-shown.png")), 0);

    // Each of the three controls switches the one setting, and the canvas follows.
    struct Step {
        const char* how;
        bool shown;
    };
    // The outlines are shown at the start and every row flips the state, so a control that does
    // nothing fails its row. The last row leaves them shown, which the end of this test relies on.
    const Step steps[] = {{"F2", false}, {"box", true}, {"menu", false}, {"F2", true}, {"box", false}, {"box", true}};
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        if (QLatin1String(s.how) == QLatin1String("F2")) {
            // Qt delivers a window's shortcuts only while that window is active, so it is
            // activated before each F2.
            QApplication::setActiveWindow(window);
            QTest::keyClick(window, Qt::Key_F2);
        } else if (QLatin1String(s.how) == QLatin1String("box")) {
            box->click();
        } else {
            // trigger() works on an action that is in no menu, so its place in the View menu is
            // checked separately.
            ASSERT_TRUE(window->viewMenu()->actions().contains(edges));
            edges->trigger();
        }
        EXPECT_EQ(box->isChecked(), s.shown);
        EXPECT_EQ(edges->isChecked(), s.shown);
        // The counter gives each step its own picture, from edges-step-0.png to edges-step-5.png.
        const int blue = outlinePixels(window, QStringLiteral("edges-step-%1.png").arg(step++));
        // Only the presence of outline pixels is compared; their number is printed on failure.
        EXPECT_EQ(blue > 0, s.shown) << blue;
    }

    // All edges kept: the box and the entry go off, and nothing is drawn,
    // even after a view tab change; fewer edges bring the choice back.
    EdgeDetectionOptions* panel = window->edgeFinder()->panel();
    panel->sensitivitySlider()->setValue(100);
    panel->applyButton()->click();
    waitUntilIdle();
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(edges->isEnabled());
    EXPECT_FALSE(edges->isChecked());
    window->imageView()->ensureViewTab(ImageView::Source, ImageView::Source);
    window->imageView()->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(outlinePixels(window, QStringLiteral("edges-all-kept.png")), 0);
    panel->sensitivitySlider()->setValue(50);
    panel->applyButton()->click();
    waitUntilIdle();
    EXPECT_TRUE(box->isEnabled());
    // Nothing has clicked the box or the entry since the table's last row, so the check mark can
    // only come from the remembered choice.
    EXPECT_TRUE(edges->isChecked());
    EXPECT_GT(outlinePixels(window, QStringLiteral("edges-fewer.png")), 0);
}

}  // namespace

}  // namespace main_window_view_options_test
