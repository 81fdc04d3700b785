// Long waits in the real window: a project saved to a new name lets the
// window paint before its work and moves the bar with that work; a file
// chosen while another is read can take its place.
#include "BlockingCommand.h"
#include "FileLoadFixture.h"

#include "files/FileHandler.h"
#include "files/ImageLoadTesting.h"
#include "formats/ProjectFile.h"

#include "Screenshots.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWindow>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <set>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    std::atomic<int> count{0};
};

class LongWaitsTest : public FileLoadFixture {
protected:
    void TearDown() override
    {
        imageloadtesting::setBeforeSaveWork({});
        FileLoadFixture::TearDown();
    }

    OvMainWindow* openPhoto(const QSize& size)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        const QString file = path(QStringLiteral("photo.png"));
        EXPECT_TRUE(photo.save(file));
        OvMainWindow* window = makeWindow();
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }

    static bool isProject(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) && ProjectFile::read(in).status == ProjectFile::Ok;
    }
};

}  // namespace

// The Save Project dialog closes over the window, which then has its area
// to paint again: it paints before the save takes the document, not after
// the work (until then the closed dialog's picture would stay).
TEST_F(LongWaitsTest, TheWindowPaintsAfterTheSaveDialogClosesBeforeTheSaveWorks)
{
    OvMainWindow* window = openPhoto(QSize(96, 64));
    PaintCounter painted(window->centralWidget());
    const QString project = path(QStringLiteral("work.qovp"));
    ShellPrompts::setSaveFileHook([&](const QString&, const QString&, const QString&, QString*) {
        // What the closed dialog leaves: the window system asks for the
        // area to be painted again, an event the loop delivers.
        painted.count = 0;
        QCoreApplication::postEvent(window->windowHandle(), new QExposeEvent(QRegion(window->rect())));
        return project;
    });
    int paintsBeforeWork = -1;
    imageloadtesting::setBeforeSaveWork([&] { paintsBeforeWork = painted.count; });
    QSignalSpy finished(window->fileHandler(), &FileHandler::saveFinished);
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_GT(paintsBeforeWork, 0);
    EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("project_saved_to_new_name.png"))));
    EXPECT_TRUE(isProject(project));
}

// Every value the bar takes while a project is written, from the save's
// start to its end: it never goes back, and it stops on the way (each
// image encoded, the file checked) rather than leaping to the end.
TEST_F(LongWaitsTest, TheBarMovesWithAProjectSaveAndNeverGoesBack)
{
    OvMainWindow* window = openPhoto(QSize(96, 64));
    QSignalSpy values(window->progressBar(), &QProgressBar::valueChanged);
    fileAnswers_.push_back(path(QStringLiteral("work.qovp")));
    QSignalSpy finished(window->fileHandler(), &FileHandler::saveFinished);
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    ASSERT_TRUE(finished.last().at(0).toBool());
    std::vector<int> seen;
    for (const QList<QVariant>& value : values)
        seen.push_back(value.at(0).toInt());
    // The busy state starts and ends at 0.
    while (!seen.empty() && seen.back() == 0)
        seen.pop_back();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    std::set<int> between;
    for (int v : seen)
        if (v > 0 && v < 100)
            between.insert(v);
    EXPECT_GE(between.size(), 3u);
    EXPECT_GE(seen.back(), 95);
    EXPECT_TRUE(isProject(path(QStringLiteral("work.qovp"))));
}

// File > Open while another file is still being read: asked, the user
// stops that load for the new file, whose busy state shows at once; the
// new file opens and the old one never does. No passing word is left.
TEST_F(LongWaitsTest, ASecondOpenDuringALoadCanTakeItsPlace)
{
    OvMainWindow* window = openPhoto(QSize(64, 48));
    QImage other(QSize(40, 30), QImage::Format_RGB32);
    other.fill(Qt::green);
    const QString first = path(QStringLiteral("first.png")), second = path(QStringLiteral("second.png"));
    ASSERT_TRUE(other.save(first));
    ASSERT_TRUE(other.save(second));
    FileHandler* handler = window->fileHandler();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
    QString textInPlace;
    bool cancelInPlace = false, secondOpened = false;
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->statusBar()->currentMessage() == QStringLiteral("Loading file first.png") &&
                       cancel->isEnabled();
            },
            10000));
        QTimer::singleShot(0, window, [&] {
            textInPlace = window->statusBar()->currentMessage();
            cancelInPlace = cancel->isEnabled();
            gate->release();
        });
        answer_ = true;
        fileAnswers_.push_back(second);
        window->action(OvMainWindow::OpenAction)->trigger();
        secondOpened = GmModel::instance()->sourceImage() &&
                       GmModel::instance()->sourceImage()->fileName() == second;
    });
    EXPECT_FALSE(handler->loadImage(first));
    imageloadtesting::setBeforeDecode({});
    gate->release();
    EXPECT_EQ(questions_, QStringList{productName()});
    EXPECT_EQ(textInPlace, QStringLiteral("Loading file second.png"));
    EXPECT_TRUE(cancelInPlace);
    EXPECT_TRUE(secondOpened);
    waitUntilIdle();
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), second);
    EXPECT_TRUE(handler->recentFiles().first().endsWith(QStringLiteral("second.png")));
    EXPECT_FALSE(handler->recentFiles().join(QLatin1Char(' ')).contains(QStringLiteral("first.png")));
    EXPECT_NE(window->statusBar()->currentMessage(), QStringLiteral("Loading cancelled"));
    EXPECT_TRUE(messages_.empty());
}
