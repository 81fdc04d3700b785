// The update and news checks against a loopback server: sending, the digest
// of the news page, suppression for a day, forced sends, failures and the
// questions with their answers.
#include <gtest/gtest.h>

#include "LogTail.h"
#include "LoopbackServer.h"
#include "UrlCatcher.h"

#include "files/HttpRequest.h"
#include "shell/DistributorCustomisation.h"
#include "shell/StartUpChecks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>

#include <algorithm>

namespace {

// The server matches requests by these paths, so they must equal the addresses that the checks are
// built with.
const QByteArray kNewsPath = "/en/news/ov_3_latest_news.html";
const QByteArray kUpdatePath = "/current/3.3.17.-win.html";
// The text around the tags is there to show that the digest covers only the part between the html
// tags.
const QByteArray kPage = "junk before <html><body>News!</body></html> junk after";

// One choice dialog as it would have been shown: title, text and the labels of its two buttons.
struct Question {
    QString title;
    QString text;
    QString accept;
    QString reject;
};

// StartUpChecks runs against a server on this machine. Hooks stand in for its dialogs and a
// catcher for the browser, so a test scripts a reply, sets the answer, sends, and then looks at
// the questions, the opened pages, the settings and the log.
class HttpChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These names decide where QSettings stores its values. They must be set before the first
        // QSettings object, so that clear() empties the tests' own store.
        QCoreApplication::setOrganizationName(QStringLiteral("OrvaneTests"));
        QCoreApplication::setApplicationName(QStringLiteral("NetworkTests"));
        QSettings().clear();
        // The hook reads the answer when a question comes, not when it is installed, so a test may
        // change it between two requests.
        StartUpChecks::setChoiceHook([this](const QString& t, const QString& x, const QString& a, const QString& r) {
            questions.append(Question{t, x, a, r});
            return answer;
        });
        // Keeps the title only.
        StartUpChecks::setInformHook([this](const QString& t, const QString&) { informed.append(t); });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, which is destroyed after each test, so they
        // must not stay installed.
        StartUpChecks::setChoiceHook({});
        StartUpChecks::setInformHook({});
        QSettings().clear();
    }

    StartUpChecks* makeChecks(bool updates = true, bool news = true)
    {
        // Replaces earlier checks while the settings stay, which is how a test plays a new start
        // of the program.
        checks.reset(new StartUpChecks(server.url(QString::fromLatin1(kUpdatePath)), server.url("/download"),
                                       server.url(QString::fromLatin1(kNewsPath)), updates, news));
        return checks.get();
    }

    // Sends the news request and waits until its reply was handled.
    void runNews(bool forced = false)
    {
        // Needs checks made with news switched on, since newsRequest() is null otherwise. The spy
        // is connected before sending so that it cannot miss the reply.
        QSignalSpy status(checks->newsRequest(), &HttpRequest::httpStatusCode);
        checks->newsRequest()->kickOffTransfer(forced);
        ASSERT_TRUE(status.wait(10000));
        // The status code is not the end of the handling, so the wait goes on until the request is
        // no longer pending. Only then are questions and settings read.
        ASSERT_TRUE(LoopbackServer::waitFor([this] { return !checks->newsRequest()->isPending(); }));
    }

    LoopbackServer server;
    UrlCatcher browser;
    // Declared after the server and the catcher and therefore destroyed before them, so no request
    // outlives the server that it talks to.
    std::unique_ptr<StartUpChecks> checks;
    QList<Question> questions;
    QStringList informed;
    // True takes the accepting button, "Yes" or "Download Now", and false the other one.
    bool answer = true;
};

TEST_F(HttpChecksTest, NewsAskedOncePerPageAndRememberedByDigest)
{
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", kPage});
    makeChecks(false, true);
    QSignalSpy availability(checks.get(), &StartUpChecks::newsAvailability);

    runNews();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QStringLiteral("Orvane 3 - News Update"));
    EXPECT_EQ(questions[0].text, QStringLiteral("<p>Would you like to read the latest Orvane&nbsp;3 news now?</p>"));
    EXPECT_EQ(questions[0].accept, QStringLiteral("Yes"));
    EXPECT_EQ(questions[0].reject, QStringLiteral("Remind Me Later"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl(server.url(QString::fromLatin1(kNewsPath))));
    // Accepting stores the digest of the page. It is what later replies are compared with.
    EXPECT_EQ(QSettings().value("NewsCache").toByteArray(),
              HttpRequest::htmlDigest(QString::fromLatin1(kPage)));
    EXPECT_EQ(HttpRequest::htmlDigest(QString::fromLatin1(kPage)).size(), 16);
    ASSERT_EQ(availability.size(), 1);
    EXPECT_TRUE(availability[0][0].toBool());

    // The same HTML part (other text around it) is not asked about again.
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", "other <html><body>News!</body></html>"});
    runNews();
    EXPECT_EQ(questions.size(), 1);

    // A changed page is.
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", "<html><body>Newer</body></html>"});
    runNews();
    EXPECT_EQ(questions.size(), 2);
    // A known digest saves the question, not the request: all three runs reached the server.
    EXPECT_EQ(server.count("GET", kNewsPath), 3);
}

TEST_F(HttpChecksTest, RemindMeLaterSuppressesForADayAndKeepsNoDigest)
{
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", kPage});
    makeChecks(false, true);
    answer = false;
    LogTail log;
    // Taken before the request, so the stored instant must lie between this time plus one day and
    // the time of the check plus one day.
    const QDateTime before = QDateTime::currentDateTime();
    runNews();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(browser.opened.isEmpty());
    // Without a digest the unchanged page still counts as unread, and the question can return when
    // the day is over.
    EXPECT_FALSE(QSettings().contains("NewsCache"));
    const uint until = QSettings().value("NewsSupressUntil").toUInt();
    EXPECT_GE(qint64(until), before.addDays(1).toSecsSinceEpoch());
    EXPECT_LE(qint64(until), QDateTime::currentDateTime().addDays(1).toSecsSinceEpoch());
    const QString threshold = QDateTime::fromSecsSinceEpoch(until).toString();
    EXPECT_TRUE(log.contains(QStringLiteral("News supressed until ") + threshold)) << log.dump();

    // A new start: nothing is sent while suppressed, and the check is logged.
    makeChecks(false, true);
    // Goes through the start-up path, which heeds the suppression. The new object knows of it only
    // through the settings.
    checks->runStartUpChecks();
    // Gives a request that was wrongly started the chance to show itself before the counts are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(checks->newsRequest()->isPending());
    EXPECT_EQ(server.count("GET", kNewsPath), 1);
    bool logged = false;
    // The current time stands in the middle of the line and cannot be foretold, so only the start
    // and the end are compared.
    for (const QString& line : log.lines())
        logged |= line.startsWith(QStringLiteral("News Current : ")) &&
                  line.endsWith(QStringLiteral(" Threshold: ") + threshold);
    EXPECT_TRUE(logged);
    EXPECT_FALSE(checks->newsAvailable());

    // Once the instant has passed, the unchanged page is asked about again.
    QSettings().setValue("NewsSupressUntil", uint(QDateTime::currentDateTime().addSecs(-5).toSecsSinceEpoch()));
    answer = true;
    runNews();
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(HttpChecksTest, PageWithoutBothTagsIsAskedEveryTimeAndStoresAnEmptyDigest)
{
    // The closing html tag is missing, so there is no complete part to take a digest of.
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", "<html><body>unfinished"});
    makeChecks(false, true);
    runNews();
    runNews();
    EXPECT_EQ(questions.size(), 2);
    // The key is written with an empty value, and that value does not count as a known page: the
    // second run asked again.
    EXPECT_TRUE(QSettings().contains("NewsCache"));
    EXPECT_TRUE(QSettings().value("NewsCache").toByteArray().isEmpty());
}

TEST_F(HttpChecksTest, ForcedSendAsksNothingAndStoresTheDigestAlsoForAPendingReply)
{
    ScriptedReply held{200, "OK", "text/html", kPage};
    held.hold = true;
    server.setReply(kNewsPath, held);
    makeChecks(false, true);
    QSignalSpy status(checks->newsRequest(), &HttpRequest::httpStatusCode);
    // Sent without force. The reply is held back, so the request stays pending while the menu
    // action runs.
    checks->newsRequest()->kickOffTransfer();
    // The request must have reached the server before the menu action, otherwise the single
    // request counted below could be either of the two.
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return server.count("GET", kNewsPath) == 1; }));
    // The menu action while the reply is on its way: opens the page, sends
    // nothing new, and the pending reply counts as forced.
    checks->checkForNewsSlot();
    EXPECT_EQ(browser.opened.size(), 1);
    server.release(kNewsPath);
    ASSERT_TRUE(status.wait(10000));
    // The force came after the sending and still applies: the reply raises no question, yet its
    // digest is stored.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(server.count("GET", kNewsPath), 1);
    EXPECT_EQ(QSettings().value("NewsCache").toByteArray(), HttpRequest::htmlDigest(QString::fromLatin1(kPage)));

    // Forced again with the digest already stored: still no question.
    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", kPage});
    // With nothing pending, a forced run does send again, which brings the count to two.
    runNews(true);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(server.count("GET", kNewsPath), 2);
}

TEST_F(HttpChecksTest, NotFoundDisablesTheNewsAndIsLogged)
{
    // The body is the page that raises a question with status 200, so the missing question is owed
    // to the status alone.
    server.setReply(kNewsPath, ScriptedReply{404, "Not Found", "text/html", kPage});
    makeChecks(false, true);
    QSignalSpy availability(checks.get(), &StartUpChecks::newsAvailability);
    LogTail log;
    runNews();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(availability.size(), 1);
    // A reply with another status than 200 reports the news as unavailable. A network error,
    // tested next, reports nothing at all.
    EXPECT_FALSE(availability[0][0].toBool());
    const QString line = QStringLiteral("Http request for %1 return no error but non-200 status code 404 - Not Found");
    EXPECT_TRUE(log.contains(line.arg(server.url(QString::fromLatin1(kNewsPath))))) << log.dump();
    EXPECT_FALSE(QSettings().contains("NewsCache"));
}

TEST_F(HttpChecksTest, NetworkErrorIsOnlyLoggedAndTheRequestCanBeSentAgain)
{
    ScriptedReply drop;
    drop.drop = true;
    server.setReply(kNewsPath, drop);
    makeChecks(false, true);
    QSignalSpy availability(checks.get(), &StartUpChecks::newsAvailability);
    LogTail log;
    checks->newsRequest()->kickOffTransfer();
    // Waits for the end of the request itself, not through runNews(), which insists on a status
    // code.
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return !checks->newsRequest()->isPending(); }));
    bool logged = false;
    for (const QString& line : log.lines())
        logged |= line.startsWith(
            QStringLiteral("Error getting URL: %1. ").arg(server.url(QString::fromLatin1(kNewsPath))));
    EXPECT_TRUE(logged) << log.dump();
    // A broken connection says nothing about the page, so the availability is left as it was.
    EXPECT_TRUE(availability.isEmpty());
    EXPECT_TRUE(questions.isEmpty());

    server.setReply(kNewsPath, ScriptedReply{200, "OK", "text/html", kPage});
    // The same request object is used again: the failure must have cleared its pending state, or
    // this send would not go out.
    runNews();
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(HttpChecksTest, EndlessCutShortSilentAndTricklingPagesEndAsNetworkErrors)
{
    // Four ways in which a page never completes. The endless one runs into the size cap, the short
    // one promises more than it delivers, the silent one sends nothing, and the trickling one is
    // too slow.
    ScriptedReply endless{200, "OK", "text/html", {}};
    endless.endless = true;
    ScriptedReply cutShort{200, "OK", "text/html", kPage};
    // kPage has far fewer than 4000 bytes, so the reply ends before the announced length is
    // reached.
    cutShort.announced = 4000;
    ScriptedReply silent{200, "OK", "text/html", kPage};
    silent.hold = true;
    // A byte every 50 ms: the stall timer never fires, only the deadline.
    ScriptedReply trickling{200, "OK", "text/html", {}};
    trickling.trickle = 50;
    // The defaults use a short stall time and the normal deadline. The trickling row turns this
    // round: its bytes come every 50 ms, well within the stall time of 5000 ms, so the deadline of
    // 1500 ms has to end it.
    struct Row {
        QByteArray path;
        ScriptedReply reply;
        QString why;  // the end of the log line; empty: any reason
        int stall = 300;
        int deadline = HttpRequest::kDeadlineMilliseconds;
    };
    const Row rows[] = {
        {"/endless.html", endless, QStringLiteral("Page larger than 4194304 bytes")},
        {"/short.html", cutShort, {}},
        {"/silent.html", silent, {}},
        {"/trickle.html", trickling, QStringLiteral("No complete page within 1500 ms"), 5000, 1500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.constData());
        server.setReply(row.path, row.reply);
        const QString url = server.url(QString::fromLatin1(row.path));
        HttpRequest request(url, QStringLiteral("News"), true);
        request.setStallTimeout(row.stall);
        request.setDeadline(row.deadline);
        QSignalSpy response(&request, &HttpRequest::response);
        LogTail log;
        request.kickOffTransfer(true);
        // A longer wait than elsewhere, because the endless page has to deliver megabytes before
        // the cap is reached.
        ASSERT_TRUE(LoopbackServer::waitFor([&request] { return !request.isPending(); }, 20000));
        // A partial page is not passed on: no response signal may come for any row.
        EXPECT_TRUE(response.isEmpty());
        bool logged = false;
        for (const QString& line : log.lines())
            logged |= line.startsWith(QStringLiteral("Error getting URL: %1. %2").arg(url, row.why));
        EXPECT_TRUE(logged) << log.dump();
    }
    // The endless page was cut off near the cap, not read on. The server
    // counts what it wrote, and on a loaded machine the loopback's socket
    // buffers take several more megabytes before the abort is seen.
    EXPECT_LT(server.endlessBytes(), HttpRequest::kMaxPageBytes + (qint64(32) << 20));
}

TEST_F(HttpChecksTest, CompressedPageIsNeverInflated)
{
    // 8 MiB that deflate to a few kilobytes.
    ScriptedReply bomb{200, "OK", "text/html", qCompress(QByteArray(8 << 20, '<'), 9).mid(4)};
    bomb.encoding = "deflate";
    server.setReply("/bomb.html", bomb);
    HttpRequest request(server.url("/bomb.html"), QStringLiteral("News"), false);
    qint64 largest = 0;
    // Records the largest body handed over. If none is, the value stays 0 and the check holds as
    // well.
    QObject::connect(&request, &HttpRequest::response, [&largest](const QString& body, bool) {
        largest = std::max<qint64>(largest, body.size());
        return true;
    });
    request.kickOffTransfer(true);
    ASSERT_TRUE(LoopbackServer::waitFor([&request] { return !request.isPending(); }));
    // An inflated body would have 8,388,608 characters, eight times the limit, while the
    // compressed bytes stay far below it.
    EXPECT_LT(largest, qint64(1) << 20);
}

TEST_F(HttpChecksTest, UpdateOffersTheDownloadPageOrRemindsLater)
{
    // One reply and one answer, followed by what must come of them: the number of questions,
    // whether the reminder is put off, and whether the program is asked to exit.
    struct Row {
        QByteArray body;
        bool download;
        int questions;
        bool suppressed;
        bool exits;
    };
    // Only the exact lower-case word notuptodate raises the question: the spaced wording and the
    // capitals do not. Accepting leads to the download page and an exit, declining to a
    // suppression and no exit.
    const Row rows[] = {
        {"you are notuptodate", true, 1, false, true},
        {"you are notuptodate", false, 1, true, false},
        {"you are up to date", true, 0, false, false},
        {"NOTUPTODATE", true, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body.constData());
        // Each row starts afresh. The suppression that the second row stores could otherwise keep
        // the third from sending.
        QSettings().clear();
        questions.clear();
        informed.clear();
        browser.opened.clear();
        answer = row.download;
        server.setReply(kUpdatePath, ScriptedReply{200, "OK", "text/html", row.body});
        makeChecks(true, false);
        EXPECT_EQ(checks->newsRequest(), nullptr);
        QSignalSpy exits(checks.get(), &StartUpChecks::exitRequested);
        QSignalSpy status(checks->updateRequest(), &HttpRequest::httpStatusCode);
        checks->runStartUpChecks();
        ASSERT_TRUE(status.wait(10000));
        ASSERT_TRUE(LoopbackServer::waitFor([this] { return !checks->updateRequest()->isPending(); }));
        // Fatal on purpose, since the block below reads questions[0].
        ASSERT_EQ(questions.size(), row.questions);
        if (row.questions) {
            EXPECT_EQ(questions[0].title, QStringLiteral("Orvane 3 - New version available"));
            EXPECT_EQ(questions[0].text,
                      QStringLiteral("<p>Your copy of Orvane&nbsp;3 is out of date. Please download the latest "
                                     "version now.</p>"));
            EXPECT_EQ(questions[0].accept, QStringLiteral("Download Now"));
        }
        EXPECT_EQ(QSettings().contains("UpdateSupressUntil"), row.suppressed);
        // Unlike the news, the update check keeps no digest, so an outdated copy is told again at
        // a later check.
        EXPECT_FALSE(QSettings().contains("UpdateCache"));
        EXPECT_EQ(exits.size(), row.exits ? 1 : 0);
        if (row.exits) {
            // The user is informed of the exit, and the download page is opened, before this point
            // is reached. The signal only requests the exit, so the test itself keeps running.
            EXPECT_EQ(informed, QStringList{QStringLiteral("Orvane 3 - Exiting")});
            ASSERT_EQ(browser.opened.size(), 1);
            EXPECT_EQ(browser.opened[0], QUrl(server.url("/download")));
        } else {
            EXPECT_TRUE(browser.opened.isEmpty());
        }
    }
}

TEST_F(HttpChecksTest, PageAddressesFollowTheRootsAndTheDistributor)
{
    // One root ends in a slash and the other does not. Both must be joined to the page path with
    // exactly one slash.
    QSettings().setValue(QStringLiteral("ProductWebRoot"), server.url("/"));
    QSettings().setValue(QStringLiteral("MakerWebRoot"), server.url("/maker"));
    // The update page lies under the product root, the download page under the maker root.
    EXPECT_EQ(updateCheckUrl(), server.url("/current/3.3.17.-win.html"));
    EXPECT_EQ(downloadPageUrl(), server.url("/maker/current/ov_3-download.htm"));
    DistributorCustomisation record;
    record.distributorId = QStringLiteral("acme");
    setDistributorCustomisation(record);
    // The distributor's folder goes between the root and the page path, in both addresses.
    EXPECT_EQ(updateCheckUrl(), server.url("/distributors/acme/current/3.3.17.-win.html"));
    EXPECT_EQ(downloadPageUrl(), server.url("/maker/distributors/acme/current/ov_3-download.htm"));
    // The record is held outside the fixture and would reach later tests. The request below also
    // needs the plain address again.
    setDistributorCustomisation(DistributorCustomisation());

    // The request goes to that page.
    server.setReply(kUpdatePath, ScriptedReply{200, "OK", "text/html", "fine"});
    checks.reset(new StartUpChecks(updateCheckUrl(), downloadPageUrl(), QString(), true, false));
    QSignalSpy status(checks->updateRequest(), &HttpRequest::httpStatusCode);
    checks->runStartUpChecks();
    ASSERT_TRUE(status.wait(10000));
    EXPECT_EQ(server.count("GET", kUpdatePath), 1);
}

TEST_F(HttpChecksTest, RequestsExistOnlyForTheirFeatures)
{
    // Nothing is sent in this test. Building the checks is enough to see which requests exist, and
    // each needs its feature switched on.
    checks.reset(new StartUpChecks("http://127.0.0.1:1/u", "http://127.0.0.1:1/d", QString(), true, true));
    EXPECT_NE(checks->updateRequest(), nullptr);
    EXPECT_EQ(checks->newsRequest(), nullptr);  // no news page address
    // The other way round: the news page has an address here, while updates are switched off
    // despite having theirs.
    checks.reset(
        new StartUpChecks("http://127.0.0.1:1/u", "http://127.0.0.1:1/d", "http://127.0.0.1:1/n", false, true));
    EXPECT_EQ(checks->updateRequest(), nullptr);
    EXPECT_NE(checks->newsRequest(), nullptr);
}

}  // namespace
