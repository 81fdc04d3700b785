// The view options in the main window's status bar: the Workspace
// Resolution submenu and the combo box follow each other and the model, and
// "Show Object Edges" in the View menu and in the bar are one setting.
#include "ShellFixture.h"
#include "Screenshots.h"

#include "workspace/ViewOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QStatusBar>

namespace {

class MainWindowViewOptionsTest : public ShellFixture {
protected:
    static QMenu* resolutionMenu(OvMainWindow* window)
    {
        for (QAction* action : window->imageMenu()->actions())
            if (action->menu() && action->text() == QLatin1String("Workspace Resolution"))
                return action->menu();
        return nullptr;
    }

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
    EXPECT_EQ(options->parentWidget(), window->statusBar());
    QMenu* menu = resolutionMenu(window);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"1:1", "1:2", "1:4", "1:8"}));
    EXPECT_EQ(checkedText(menu), options->resolutionCombo()->currentText());

    struct Step {
        bool fromMenu;
        QString choice;
        int factor;
    };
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
    edges->setChecked(false);
    EXPECT_FALSE(options->showEdgesBox()->isChecked());
    options->showEdgesBox()->click();
    EXPECT_TRUE(edges->isChecked());
    EXPECT_TRUE(options->showsObjectEdges());

    // The bar sits in the status bar, drawn over the bar's own background.
    const QImage shot = window->grab().toImage();
    shot.save(screenshotPath(QStringLiteral("main-window-view-options.png")));
    const QRect bar(options->mapTo(window, QPoint(0, 0)), options->size());
    ASSERT_TRUE(shot.rect().contains(bar));
    const QRgb corner = shot.pixel(window->statusBar()->mapTo(window, QPoint(1, 1)));
    int drawn = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            drawn += shot.pixel(x, y) != corner;
    EXPECT_GT(drawn, bar.width() * bar.height() / 20);
}

}  // namespace
