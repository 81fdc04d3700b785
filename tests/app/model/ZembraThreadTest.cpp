#include "TestCommand.h"
#include "WarningCapture.h"

#include "FakeZembra.h"
#include "model/DocumentHooks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

class ZembraThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakezembra::reset();
        thread_.reset(new ZembraThread);
    }
    void TearDown() override
    {
        fakezembra::release();
        thread_.reset();
        fakezembra::reset();
    }

    TestCommand* command(const QString& name, TestCommandSetup setup = TestCommandSetup())
    {
        setup.name = name;
        return new TestCommand(setup, &journal_);
    }

    // Waits until the stand-in engine sits inside its blocking call.
    static bool waitBlocked()
    {
        // The wait processes events while it polls, so signals queued from the worker are
        // delivered in the meantime. It gives up with false after five seconds.
        return QTest::qWaitFor([] { return fakezembra::isBlocked(); }, 5000);
    }

    // Members are destroyed in reverse order, so the journal would go before the thread whose
    // commands write to it. TearDown() therefore ends the thread itself.
    std::unique_ptr<ZembraThread> thread_;
    QStringList journal_;
};

TEST_F(ZembraThreadTest, RunsCommandsInOrderWithTheirLogLines)
{
    WarningCapture warnings;
    QSignalSpy state(thread_.get(), &ZembraThread::stateChanged);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(thread_->submit(command(QString::fromLatin1(name))));
    ASSERT_TRUE(emptied.wait(5000));

    EXPECT_EQ(journal_, (QStringList{"A prepare", "A hasFinished 0", "B prepare", "B hasFinished 0", "C prepare",
                                     "C hasFinished 0"}));
    QStringList steps;
    for (const QString& line : warnings.lines())
        steps.append(line);
    EXPECT_EQ(steps, (QStringList{"A - prepare ()", "A - execute ()", "A - hasFinished ()", "B - prepare ()",
                                  "B - execute ()", "B - hasFinished ()", "C - prepare ()", "C - execute ()",
                                  "C - hasFinished ()"}));
    // Three commands make six state changes, two for each, while the queue counts as emptied only
    // once, after C.
    EXPECT_EQ(state.count(), 6);
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_FALSE(thread_->isBusy());
}

TEST_F(ZembraThreadTest, ForcedCommandSurvivesCancelWhileTheEngineLives)
{
    fakezembra::setBlocking(true);
    QSignalSpy cancelling(thread_.get(), &ZembraThread::commandCancelling);
    QSignalSpy discarded(thread_.get(), &ZembraThread::commandDiscarded);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    // The second argument 1 marks the command as forced: a cancel neither stops it while it runs
    // nor drops it from the queue.
    thread_->submit(command("Running"), 1);
    ASSERT_TRUE(waitBlocked());
    thread_->submit(command("QueuedPlain"));
    thread_->submit(command("QueuedForced"), 1);
    // False even though QueuedPlain could be dropped: the answer follows the running command,
    // which is forced.
    EXPECT_FALSE(thread_->canCancel());

    thread_->cancelCommandsSlot();
    EXPECT_EQ(cancelling.count(), 0);
    // Only QueuedPlain is discarded. The running command gets no cancelling signal and later
    // finishes with status 0.
    ASSERT_EQ(discarded.count(), 1);
    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(emptied.wait(5000));
    EXPECT_EQ(journal_, (QStringList{"Running prepare", "Running hasFinished 0", "QueuedForced prepare",
                                     "QueuedForced hasFinished 0"}));
}

TEST_F(ZembraThreadTest, CancelStopsTheRunningEngineCall)
{
    fakezembra::setBlocking(true);
    QSignalSpy cancelling(thread_.get(), &ZembraThread::commandCancelling);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    QSignalSpy dead(thread_.get(), &ZembraThread::deadLibrary);
    thread_->submit(command("Analyse"));
    ASSERT_TRUE(waitBlocked());
    EXPECT_TRUE(thread_->canCancel());
    thread_->cancelCommandsSlot();
    EXPECT_EQ(cancelling.count(), 1);
    // A command that is already being cancelled cannot be cancelled again.
    EXPECT_FALSE(thread_->canCancel());
    ASSERT_TRUE(emptied.wait(5000));
    // hasFinished() still runs after a cancel and sees the engine's status 2, which does not count
    // as a fatal error.
    EXPECT_EQ(journal_.last(), QStringLiteral("Analyse hasFinished 2"));
    EXPECT_EQ(dead.count(), 0);
    EXPECT_FALSE(thread_->isEngineDead());
}

TEST_F(ZembraThreadTest, CancelKeepsNonCancellableQueuedCommands)
{
    fakezembra::setBlocking(true);
    TestCommandSetup fixed;
    fixed.cancellable = false;
    QSignalSpy discarded(thread_.get(), &ZembraThread::commandDiscarded);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    thread_->submit(command("First", fixed));
    ASSERT_TRUE(waitBlocked());
    thread_->submit(command("Second", fixed));
    // Created after both submissions, so it counts only what the cancel causes: one state change,
    // even though nothing is discarded.
    QSignalSpy state(thread_.get(), &ZembraThread::stateChanged);
    thread_->cancelCommandsSlot();
    EXPECT_EQ(discarded.count(), 0);
    EXPECT_EQ(state.count(), 1);
    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(emptied.wait(5000));
    EXPECT_TRUE(journal_.contains(QStringLiteral("Second hasFinished 0")));
}

// One engine status and its expected outcome; the message is compared only when the status is
// fatal.
struct FatalCase {
    int status;
    bool fatal;
    const char* message;
};

TEST_F(ZembraThreadTest, EngineStatusesDecideWhetherTheEngineDies)
{
    const FatalCase cases[] = {
        {3, true, "Out of memory"}, {8, true, "Out of memory"}, {5, true, "Zembra library fault"},
        {4, false, ""},             {2, false, ""},             {10, false, ""},
    };
    // Each case gets a new thread, because one whose engine died in an earlier case refuses
    // further commands.
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.status);
        thread_.reset(new ZembraThread);
        fakezembra::reset();
        fakezembra::setBlocking(true);
        fakezembra::setAnalyseResult(c.status);
        QSignalSpy dead(thread_.get(), &ZembraThread::deadLibrary);
        QSignalSpy discarded(thread_.get(), &ZembraThread::commandDiscarded);
        QSignalSpy cancelling(thread_.get(), &ZembraThread::commandCancelling);
        QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
        QSignalSpy rejected(thread_.get(), &ZembraThread::submissionRejectedLibraryDead);
        thread_->submit(command("Checking"));
        ASSERT_TRUE(waitBlocked());
        thread_->submit(command("Queued"));
        thread_->submit(command("QueuedForced"), 1);
        fakezembra::setBlocking(false);
        fakezembra::release();
        ASSERT_TRUE(emptied.wait(5000));

        EXPECT_EQ(thread_->isEngineDead(), c.fatal);
        if (c.fatal) {
            ASSERT_EQ(dead.count(), 1);
            EXPECT_EQ(dead.at(0).at(0).toString(), QStringLiteral("Checking"));
            EXPECT_EQ(dead.at(0).at(1).toString(), QString::fromLatin1(c.message));
            // The forced command goes too, which makes two: being forced protects against a
            // cancel, not against the death of the engine.
            EXPECT_EQ(discarded.count(), 2);
            EXPECT_EQ(cancelling.count(), 1);  // the failing command itself
            const int counter = thread_->changeCounter();
            EXPECT_FALSE(thread_->submit(command("Late")));
            EXPECT_EQ(rejected.count(), 1);
            // A refused submission must not count as a change to the document.
            EXPECT_EQ(thread_->changeCounter(), counter);
        } else {
            EXPECT_EQ(dead.count(), 0);
            EXPECT_EQ(discarded.count(), 0);
        }
    }
}

// Status 1 is a refusal, not a success: the user is told which operation
// the engine refused, once, and the engine goes on living.
TEST_F(ZembraThreadTest, ARefusalIsToldByName)
{
    QStringList warnings;
    DocumentHooks::setWarningHook([&warnings](const QString&, const QString& text) { warnings.append(text); });
    // The hook refers to the local list, so the destructor removes it even when a failed ASSERT
    // leaves the test early.
    struct Restore {
        ~Restore() { DocumentHooks::setWarningHook({}); }
    } restore;
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    fakezembra::setAnalyseResult(1);
    thread_->submit(command("Creating Cut-out..."));
    ASSERT_TRUE(emptied.wait(5000));
    ASSERT_EQ(warnings.size(), 1);
    // The dots at the end of the command's name are cut off for the message: "Creating Cut-out..."
    // appears as "Creating Cut-out".
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("<center>Creating Cut-out</center>")))
        << warnings.front().toStdString();
    EXPECT_FALSE(thread_->isEngineDead());

    // Other statuses that are no error say nothing.
    for (int status : {0, 2, 10}) {
        fakezembra::setAnalyseResult(status);
        thread_->submit(command("Brushing..."));
        ASSERT_TRUE(emptied.wait(5000));
    }
    // Still the single warning from status 1, after three more commands with 0, 2 and 10.
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(ZembraThreadTest, ChangeCounterCountsAcceptedDocumentChanges)
{
    fakezembra::setBlocking(true);
    TestCommandSetup reading;
    reading.modifies = false;
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    thread_->submit(command("Changes"));
    ASSERT_TRUE(waitBlocked());
    thread_->submit(command("Reads", reading));
    thread_->submit(command("LaterDiscarded"));
    // Changes and LaterDiscarded modify the document and count; Reads does not. The count rises on
    // submission, before a queued command has run.
    EXPECT_EQ(thread_->changeCounter(), 2);
    thread_->cancelCommandsSlot();  // discards the queued cancellable ones
    // Discarding does not take the count back, so it tells how many changes were accepted, not how
    // many were carried out.
    EXPECT_EQ(thread_->changeCounter(), 2);
    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(emptied.wait(5000));

    thread_->setOpen(false);
    EXPECT_FALSE(thread_->submit(command("Refused")));
    EXPECT_EQ(thread_->changeCounter(), 2);
}

TEST_F(ZembraThreadTest, ClosingWithWorkPendingEndsWithClosureComplete)
{
    WarningCapture warnings;
    fakezembra::setBlocking(true);
    QSignalSpy closure(thread_.get(), &ZembraThread::closureComplete);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    thread_->submit(command("Running"));
    ASSERT_TRUE(waitBlocked());
    thread_->submit(command("Queued"));
    // Closing turns new commands away but keeps those already accepted: Queued still runs to its
    // end, while TooLate never reaches prepare.
    thread_->setOpen(false);
    thread_->setPriority(QThread::HighPriority);
    EXPECT_FALSE(thread_->submit(command("TooLate")));
    EXPECT_TRUE(warnings.lines().contains(
        QStringLiteral("Trapped a ZembraCommand being submitted when ZembraThread is closed")));
    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(closure.wait(5000));
    // A closed thread announces the end of its work with closureComplete in place of queueEmptied,
    // so code that waits for a close must listen for the former.
    EXPECT_EQ(emptied.count(), 0);
    EXPECT_TRUE(journal_.contains(QStringLiteral("Queued hasFinished 0")));
    EXPECT_FALSE(journal_.contains(QStringLiteral("TooLate prepare")));
}

TEST_F(ZembraThreadTest, ClosingWhileIdleEmitsNothing)
{
    QSignalSpy closure(thread_.get(), &ZembraThread::closureComplete);
    QSignalSpy state(thread_.get(), &ZembraThread::stateChanged);
    thread_->setOpen(false);
    // Gives any queued signal the chance to arrive, so that the zero counts below mean something.
    QCoreApplication::processEvents();
    EXPECT_EQ(closure.count(), 0);
    EXPECT_EQ(state.count(), 0);
    EXPECT_FALSE(thread_->isRunning());
    EXPECT_TRUE(thread_->isQueueEmpty());
}

TEST_F(ZembraThreadTest, DestroyingStopsTheRunningCallAndDropsTheQueue)
{
    fakezembra::setBlocking(true);
    thread_->submit(command("Running"));
    ASSERT_TRUE(waitBlocked());
    thread_->submit(command("Queued"));
    thread_.reset();  // returns: the engine call sees the destroying answer
    EXPECT_FALSE(fakezembra::isBlocked());
    // The running command gets no hasFinished() when the thread is destroyed, and the queued one
    // is not even prepared.
    EXPECT_EQ(journal_, QStringList{"Running prepare"});
    EXPECT_EQ(ZembraThread::instance(), nullptr);
}

TEST_F(ZembraThreadTest, ProgressArrivesOnTheMainThreadReducedToEightBits)
{
    fakezembra::setProgressSteps({10, 50, 300});
    QList<int> percents;
    bool onMainThread = true;
    // The receiver lives in the test's thread, so reports sent from the worker are queued to that
    // thread and the lambda runs there.
    QObject receiver;
    QObject::connect(thread_.get(), &ZembraThread::commandProgress, &receiver, [&](int percent, void*) {
        percents.append(percent);
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    thread_->submit(command("Progress"));
    ASSERT_TRUE(emptied.wait(5000));
    // Delivers progress reports that may still be waiting when the queue has emptied.
    QCoreApplication::processEvents();
    // Only the low eight bits of a report survive: 300 - 256 = 44, while 10 and 50 pass unchanged.
    EXPECT_EQ(percents, (QList<int>{10, 50, 44}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(ZembraThreadTest, EngineReportsWithoutCallbackArgumentReachTheThread)
{
    QSignalSpy progress(thread_.get(), &ZembraThread::commandProgress);
    // Called straight from the test with no command running. The report must find the thread
    // without being given it, and the signal is there at once, without a wait.
    EXPECT_EQ(ZeEndSession(nullptr), 0);
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 100);
}

TEST_F(ZembraThreadTest, ExceptionInAnyStepKillsTheEngineAndDrainsTheQueue)
{
    // The first two steps throw a runtime_error and the last a logic_error, so the thread's
    // handling cannot rest on one exception type.
    const TestCommandSetup::Throw where[] = {TestCommandSetup::InPrepare, TestCommandSetup::InExecute,
                                            TestCommandSetup::InHasFinished};
    const char* messages[] = {"prepare broke", "execute broke", "hasFinished broke"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(messages[i]);
        thread_.reset(new ZembraThread);
        journal_.clear();
        TestCommandSetup broken;
        broken.throwIn = where[i];
        QSignalSpy dead(thread_.get(), &ZembraThread::deadLibrary);
        QSignalSpy closure(thread_.get(), &ZembraThread::closureComplete);
        fakezembra::setBlocking(true);
        // Holds the worker until Broken and After are queued and the thread is closed, so the
        // failure strikes with work behind it.
        thread_->submit(command("Blocker"));
        ASSERT_TRUE(waitBlocked());
        thread_->submit(command("Broken", broken));
        thread_->submit(command("After"), 1);
        thread_->setOpen(false);
        fakezembra::setBlocking(false);
        fakezembra::release();
        // Closure is reported even though the engine died on the way, so whoever waits for it is
        // not left hanging.
        ASSERT_TRUE(closure.wait(5000));
        ASSERT_EQ(dead.count(), 1);
        // The exception's text is passed on as the second argument of deadLibrary.
        EXPECT_EQ(dead.at(0).at(1).toString(), QString::fromLatin1(messages[i]));
        EXPECT_TRUE(thread_->isEngineDead());
        EXPECT_FALSE(thread_->isBusy());
        EXPECT_FALSE(journal_.contains(QStringLiteral("After prepare")));
    }
}

// Makes no engine call and only counts its completed runs through a borrowed pointer, which must
// stay valid until the command has finished.
class UndoCountCommand : public ZembraCommand {
public:
    explicit UndoCountCommand(int* runs) : ZembraCommand(GmModel::instance(), QStringLiteral("Examining undo stack...")), runs_(runs) {}
    void execute() override {}
    void hasFinished() override { ++*runs_; }

private:
    int* runs_;
};

TEST_F(ZembraThreadTest, UndoCountsAreRefreshedEvenWhenPrepareFailed)
{
    int refreshes = 0;
    // The thread calls this to get a refresh command after one that affects the undo stack. Plain
    // does not, so one refresh is expected for the two submissions.
    thread_->setUndoRefreshFactory([&refreshes] { return new UndoCountCommand(&refreshes); });
    TestCommandSetup undo;
    undo.undo = true;
    undo.prepares = false;
    TestCommandSetup plain;
    QSignalSpy started(thread_.get(), &ZembraThread::commandStarted);
    QSignalSpy finished(thread_.get(), &ZembraThread::commandFinished);
    QSignalSpy emptied(thread_.get(), &ZembraThread::queueEmptied);
    WarningCapture warnings;
    thread_->submit(command("Undo", undo));
    thread_->submit(command("Plain", plain));
    // Commands queued together empty the queue only once, as the first test shows, so the second
    // emptying comes with the refresh. Waiting for just one could end before the refresh has been
    // counted.
    ASSERT_TRUE(QTest::qWaitFor([&emptied] { return emptied.count() == 2; }, 5000));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(started.count(), 1);   // only the plain command reached the engine
    // A failed prepare skips commandStarted but not commandFinished, which gives two for the
    // submitted commands. The refresh adds to neither count.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(warnings.lines().contains(QStringLiteral("Undo - prepare failed")));
    // hasFinished() is called in spite of the failed prepare, and -1 is the initial status, as
    // execute() never ran.
    EXPECT_TRUE(journal_.contains(QStringLiteral("Undo hasFinished -1")));
}

}  // namespace
