// Engine command feedback and the close sequence of the main window.
#include "BlockingCommand.h"
#include "ShellFixture.h"

#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "product/AppLogger.h"
#include "shell/OvApp.h"

#include <QAction>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>

#include <memory>

namespace main_window_closing_test {

namespace {

// Holds the window's command thread at a gate so that the window can be checked while a command
// runs, while work is queued, and while it closes. Releasing the gate lets the thread go on to the
// finish or to the window's destruction. The closing tests set the reply to the unsaved-work
// question in answer_ and read the questions asked from questions_. Once the window is destroyed
// its raw pointer is stale, so window_, which turns null, is tested instead.
class MainWindowClosingTest : public ShellFixture {
};

TEST_F(MainWindowClosingTest, ProgressAndStatusShowTheRunningCommand)
{
    OvMainWindow* window = makeWindow();
    CommandGate gate;
    QSignalSpy started(window->zembraThread(), &ZembraThread::commandStarted);
    QSignalSpy finished(window->zembraThread(), &ZembraThread::commandFinished);
    window->zembraThread()->submit(new BlockingCommand(&gate, QStringLiteral("Creating Cut-out...")));
    // The command may already have started, and wait() only reports signals that arrive after it
    // is called, so the count is looked at first.
    ASSERT_TRUE(started.count() > 0 || started.wait(10000));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Creating Cut-out..."));
    EXPECT_EQ(window->progressBar()->toolTip(), QStringLiteral("Creating Cut-out..."));
    EXPECT_TRUE(window->progressBar()->isTextVisible());
    // Not cancellable: Cancel stays off.
    EXPECT_FALSE(window->action(OvMainWindow::CancelAction)->isEnabled());
    window->commandProgressSlot(40);
    EXPECT_EQ(window->progressBar()->value(), 40);
    gate.release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(window->progressBar()->value(), 0);
    EXPECT_FALSE(window->progressBar()->isTextVisible());
    EXPECT_TRUE(window->progressBar()->toolTip().isEmpty());
}

TEST_F(MainWindowClosingTest, StatusTextsOfCancelDiscardAndDeadEngine)
{
    OvMainWindow* window = makeWindow();
    // Never submitted: it is passed straight to the slots, and only the discarded message is built
    // from its text.
    BlockingCommand command(nullptr, QStringLiteral("Finding Edges in Image..."));
    struct Row {
        void (OvMainWindow::*slot)(ZembraCommand*);
        QString text;
    };
    const Row rows[] = {
        {&OvMainWindow::commandCancellingSlot, QStringLiteral("Canceling...")},
        {&OvMainWindow::commandDiscardedSlot, QStringLiteral("Finding Edges in Image... discarded")},
        {&OvMainWindow::submissionRejectedOnDeadLibSlot, QStringLiteral("Please save project and exit")},
    };
    for (const Row& row : rows) {
        (window->*row.slot)(&command);
        EXPECT_EQ(window->statusBar()->currentMessage(), row.text);
    }
}

TEST_F(MainWindowClosingTest, ClosingWithQueuedWorkWaitsForTheQueue)
{
    AppLogger logger;
    OvMainWindow* window = makeWindow();
    CommandGate gate;
    ZembraThread* thread = window->zembraThread();
    // The first command occupies the thread until the gate opens, so the second is still queued
    // when the window is asked to close.
    thread->submit(new BlockingCommand(&gate, QStringLiteral("Finding Edges in Image...")));
    thread->submit(new BlockingCommand(nullptr, QStringLiteral("Finish")));

    // close() returns false although closing has begun: the window stays visible but disabled, and
    // the thread is no longer open.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(window->isClosing());
    EXPECT_FALSE(thread->isOpen());
    EXPECT_TRUE(questions_.isEmpty());

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(logText(logger).contains(QStringLiteral("Closed several times")));

    // The spy must exist before the gate opens, since the queue can then drain and the window go.
    QSignalSpy destroyed(window, &QObject::destroyed);
    gate.release();
    ASSERT_TRUE(destroyed.wait(10000));
    EXPECT_TRUE(window_.isNull());
}

TEST_F(MainWindowClosingTest, UnsavedWorkAsksFirst)
{
    OvMainWindow* window = makeWindow();
    openChangedImage(window);
    answer_ = false;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Unsaved changes")});
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->zembraThread()->isOpen());

    answer_ = true;
    QSignalSpy destroyed(window, &QObject::destroyed);
    window->close();
    // The window may be gone by the time close() returns; waiting then for a signal already sent
    // would time out.
    if (!window_.isNull()) {
        ASSERT_TRUE(destroyed.wait(10000));
    }
    // One question for each attempt: the earlier refusal is not remembered.
    EXPECT_EQ(questions_.size(), 2);
}

TEST_F(MainWindowClosingTest, HandOffStatusFollowsTheAnswer)
{
    struct Row {
        bool changed;
        bool discard;
        int status;
    };
    // For example, {true, false} gives !true || false, so okToLoseWork() returns false and the
    // status is HandOffApply.
    const Row rows[] = {{false, false, HandOffUnchanged}, {true, true, HandOffCancelled}, {true, false, HandOffApply}};
    for (const Row& row : rows) {
        // A new app for each row, so no status carries over from the row before.
        auto app = std::make_unique<OvApp>(StartPluginMapped);
        OvMainWindow* window = makeWindow();
        if (row.changed)
            openChangedImage(window);
        answer_ = row.discard;
        const bool closing = window->okToLoseWork(QStringLiteral("Unsaved changes"));
        EXPECT_EQ(closing, !row.changed || row.discard);
        EXPECT_EQ(app->handOffStatus(), row.status);
        discardWindow();
        app.reset();
    }
}

}  // namespace

}  // namespace main_window_closing_test
