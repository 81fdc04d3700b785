// The addresses the Help menu and the update check open in the desktop's
// browser.
#include "ShellFixture.h"

#include "product/AppLogger.h"
#include "shell/HelpPages.h"
#include "shell/OvApp.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace web_pages_test {

namespace {

// Records addresses instead of opening them. QDesktopServices calls its handler by slot name, so
// this must be a QObject with a slot called "open", and the moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in order of arrival, with repeats kept, so a page opened twice shows up twice.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class WebPagesTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The help page is a local file and the others are web addresses, so both kinds of scheme
        // need a handler.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher_, "open");
        // Help runs the desktop's opener itself where one is installed.
        HelpPages::setOpenUrlHook([this](const QUrl& url) {
            // The hook fills the same list as the scheme handlers, so the test's result does not
            // depend on which way an address takes.
            catcher_.open(url);
            return true;
        });
        QSettings().setValue(QStringLiteral("ProductWebRoot"), QStringLiteral("http://127.0.0.1:8123/"));
    }
    void TearDown() override
    {
        // QDesktopServices does not own the handler, and catcher_ is destroyed with the fixture,
        // so the registrations have to go first.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QSettings().remove(QStringLiteral("ProductWebRoot"));
        ShellFixture::TearDown();
    }
    UrlCatcher catcher_;
};

TEST_F(WebPagesTest, HelpTutorialsHomeAndUpdatePages)
{
    AppLogger logger;
    DistributorCustomisation record;
    // This id appears in the path of the three web addresses expected below.
    record.distributorId = QStringLiteral("acme");
    setDistributorCustomisation(record);
    OvApp app(StartNormal);
    QSettings().setValue(QStringLiteral("HelpRoot"), QStringLiteral(ORVANE_HELP_DIR));
    OvMainWindow* window = makeWindow();
    window->action(OvMainWindow::HelpAction)->trigger();
    // Help is triggered twice on purpose: the page must open both times, while its log line may
    // appear once.
    window->action(OvMainWindow::HelpAction)->trigger();
    window->action(OvMainWindow::TutorialsAction)->trigger();
    window->action(OvMainWindow::HomePageAction)->trigger();
    window->action(OvMainWindow::CheckForUpdatesAction)->trigger();
    const QString help =
        QUrl::fromLocalFile(QStringLiteral(ORVANE_HELP_DIR)).toString() + QStringLiteral("/en/index.htm");
    const QList<QUrl> expected = {
        QUrl(help),
        QUrl(help),
        QUrl(QStringLiteral("http://127.0.0.1:8123/distributors/acme/en/ov_tutorials.html")),
        QUrl(QStringLiteral("http://127.0.0.1:8123/distributors/acme/")),
        QUrl(QStringLiteral("http://127.0.0.1:8123/distributors/acme/current/3.3.17.-win.html")),
    };
    // Comparing the lists checks the order and the number of the calls as well as the addresses.
    EXPECT_EQ(catcher_.urls, expected);
    QFile log(app.logger().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The count is exactly 1 although the list above holds the help page twice.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Help is at hand: ") + help), 1);
    discardWindow();
}

}  // namespace

}  // namespace web_pages_test

#include "WebPagesTest.moc"
