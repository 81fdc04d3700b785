// The manual beside the program: every link the window's tips carry and F1
// land on an installed page (and on the named place in it); a missing page
// or a browser that does not start is said in a box; another language reads
// its own manual when installed, else the English one.
#include "ShellFixture.h"

#include "shell/HelpPages.h"
#include "shell/OvApp.h"
#include "shell/TipWindow.h"
#include "workspace/GmTool.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextBrowser>
#include <QUrl>

namespace help_pages_test {

namespace {

// Puts a hook in place of the browser: opened_ records each address handed over, and
// browserStarts_ is the answer HelpPages gets back. Tests clear the records between cases.
class HelpPagesTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        QSettings().setValue(QStringLiteral("HelpRoot"), QStringLiteral(ORVANE_HELP_DIR));
        HelpPages::setOpenUrlHook([this](const QUrl& url) {
            opened_.append(url);
            return browserStarts_;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and is set through a static call, so it must be removed
        // before the fixture is destroyed.
        HelpPages::setOpenUrlHook({});
        HelpPages::setOpenerProgram(QString());
        ShellFixture::TearDown();
    }

    // Every help text the window and its panels, tools and tabs carry.
    static QStringList helpTexts(OvMainWindow* window)
    {
        QStringList texts;
        // Searches below both the window and the model, since findChildren reaches only
        // descendants of the object it is called on.
        QList<QObject*> owners{window, GmModel::instance()};
        for (QObject* owner : owners) {
            for (QWidget* widget : owner->findChildren<QWidget*>())
                texts << widget->whatsThis();
            for (QAction* action : owner->findChildren<QAction*>())
                texts << action->whatsThis();
            // A tab's text is kept by its index in the bar and not in a child object, so the
            // widget search above misses it.
            for (QTabBar* bar : owner->findChildren<QTabBar*>())
                for (int i = 0; i < bar->count(); ++i)
                    texts << bar->tabWhatsThis(i);
        }
        // Tools are asked directly as well, and one without an action is skipped. Texts found
        // twice do no harm, as the caller gathers the links in a set.
        for (GmTool* tool : window->tools())
            if (tool->action())
                texts << tool->action()->whatsThis();
        return texts;
    }

    QList<QUrl> opened_;
    // False stands for a browser that fails to start; the hook still records the address first.
    bool browserStarts_ = true;
};

// Gathers the distinct links from the help texts, follows each through the tip window's browser,
// and reads the page that the hook received from disk.
TEST_F(HelpPagesTest, EveryLinkInTheTipsLandsOnAPageAndPlace)
{
    OvApp app(StartNormal);
    OvMainWindow* window = makeWindow();
    QSet<QString> links;
    // Captures what stands between the quotes, including a fragment: a link to a/b.htm#c gives
    // a/b.htm#c.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& text : helpTexts(window)) {
        for (auto match = href.globalMatch(text); match.hasNext();)
            links.insert(match.next().captured(1));
    }
    // The tools, panels, view options and menus all link to the manual.
    ASSERT_GE(links.size(), 10);
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        const QUrl url(link);
        // A relative link carries no language or folder of its own, so it can be resolved against
        // whichever manual is in use.
        ASSERT_TRUE(url.isRelative());
        // The way the tip window opens a link.
        opened_.clear();
        messages_.clear();
        window->tipWindow()->browser()->setSource(url);
        // Stops the test unless exactly one address arrived, which also guards the first() below.
        ASSERT_EQ(opened_.size(), 1);
        EXPECT_TRUE(messages_.empty());
        const QUrl page = opened_.first();
        ASSERT_TRUE(page.isLocalFile());
        EXPECT_TRUE(page.toLocalFile().startsWith(QStringLiteral(ORVANE_HELP_DIR "/en/")));
        QFile file(page.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<h1>")));
        if (url.hasFragment()) {
            // The fragment must match an id in the page: a link ending in #c needs an element
            // whose id is c.
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(url.fragment())));
        }
    }
}

// Checks the manual's files on disk without a window: each page is read, and each link in it must
// open a file and, with a fragment, find its id there.
TEST_F(HelpPagesTest, EveryPageOfTheManualLinksOnlyToPagesAndPlacesThatExist)
{
    const QDir root(QStringLiteral(ORVANE_HELP_DIR "/en"));
    ASSERT_TRUE(root.exists(QStringLiteral("index.htm")));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int pages = 0;
    QStringList files{QStringLiteral("index.htm")};
    // Takes the start page and the pages one folder down; deeper folders are not scanned for
    // links.
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : QDir(root.filePath(folder)).entryList({QStringLiteral("*.htm")}))
            files << folder + QLatin1Char('/') + name;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        ++pages;
        for (auto match = href.globalMatch(html); match.hasNext();) {
            const QString link = match.next().captured(1);
            SCOPED_TRACE(link.toStdString());
            const QUrl url(link);
            ASSERT_TRUE(url.isRelative()) << "the manual works without a network";
            // A link with a fragment alone has an empty path and means the same page. Others start
            // from the page's own folder: in 4-Orvane_Tools/Select_Tool.htm, ../index.htm leads to
            // the manual's start page.
            const QString target = url.path().isEmpty()
                                       ? root.filePath(name)
                                       : QFileInfo(root.filePath(name)).dir().filePath(url.path());
            QFile linked(target);
            ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
            if (url.hasFragment()) {
                EXPECT_TRUE(QString::fromUtf8(linked.readAll()).contains(QStringLiteral("id=\"%1\"").arg(url.fragment())));
            }
        }
    }
    // Guards against a scan that finds hardly anything and so passes without checking much.
    EXPECT_GE(pages, 15);
}

TEST_F(HelpPagesTest, F1OpensTheStartPageOrSaysWhyNot)
{
    OvApp app(StartNormal);
    OvMainWindow* window = makeWindow();
    QAction* help = window->action(OvMainWindow::HelpAction);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(QStringLiteral("F1")));
    // opened tells whether an address reaches the hook, boxes how many messages follow. The two
    // differ when the browser fails: the address is handed over and a box still appears.
    struct Row {
        const char* root;
        bool browserStarts;
        bool opened;
        int boxes;
    };
    // This folder is not created. Its path is known only at run time, so the table marks the row
    // with a null root.
    const QString missing = path(QStringLiteral("no-manual"));
    const Row rows[] = {
        {ORVANE_HELP_DIR, true, true, 0},
        // The manual is gone: nothing to open.
        {nullptr, true, false, 1},
        // No browser starts.
        {ORVANE_HELP_DIR, false, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.root ? row.root : "missing");
        QSettings().setValue(QStringLiteral("HelpRoot"), row.root ? QString::fromUtf8(row.root) : missing);
        browserStarts_ = row.browserStarts;
        opened_.clear();
        messages_.clear();
        help->trigger();
        EXPECT_EQ(opened_.size(), row.opened ? 1 : 0);
        if (row.opened) {
            EXPECT_EQ(opened_.first(), QUrl::fromLocalFile(QStringLiteral(ORVANE_HELP_DIR "/en/index.htm")));
        }
        // Stops here on a wrong count, so front() below is not called on an empty list.
        ASSERT_EQ(int(messages_.size()), row.boxes);
        if (row.boxes) {
            EXPECT_EQ(messages_.front().icon, QMessageBox::Warning);
            EXPECT_EQ(messages_.front().title, QStringLiteral("Help"));
        }
    }
}

// The desktop's opener (xdg-open) only writes to its error output when no
// browser can show the page: its exit status decides the box.
TEST_F(HelpPagesTest, TheOpenersExitStatusDecidesTheBox)
{
    // Without the hook, open() runs the opener program, which is what this test replaces by small
    // shell scripts.
    HelpPages::setOpenUrlHook({});
    struct Row {
        const char* name;
        const char* script;  // null: the opener is not there
        bool boxed;
    };
    // Each script writes the address it was given into a file named after itself, so shown leaves
    // shown.url. They then end with status 0, with status 3, or by a signal, which gives no
    // ordinary exit status; only the first counts as success.
    const Row rows[] = {
        {"shown", "printf '%s' \"$1\" > \"$0.url\"\nexit 0\n", false},
        {"no-browser", "printf '%s' \"$1\" > \"$0.url\"\necho 'no method available' >&2\nexit 3\n", true},
        {"killed", "printf '%s' \"$1\" > \"$0.url\"\nkill -9 $$\n", true},
        {"missing", nullptr, true},
    };
    const QUrl page = QUrl::fromLocalFile(QStringLiteral(ORVANE_HELP_DIR "/en/4-Orvane_Tools/Select_Tool.htm"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = path(QString::fromLatin1(row.name));
        if (row.script) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\n") + row.script);
            // The file must be closed before it is run: buffered text has to reach the disk, and
            // Linux refuses to execute a file still open for writing.
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        HelpPages::setOpenerProgram(program);
        messages_.clear();
        // True even for the opener that is missing: the return value does not tell the outcome,
        // which arrives later as a box or as silence.
        EXPECT_TRUE(HelpPages::open(nullptr, page));
        ASSERT_TRUE(QTest::qWaitFor([] { return HelpPages::openersRunning() == 0; }, 20000));
        // Lets events still queued after the last opener ended run, so that a box they raise is
        // counted.
        QCoreApplication::processEvents();
        if (row.script) {
            QFile url(program + QStringLiteral(".url"));
            ASSERT_TRUE(url.open(QIODevice::ReadOnly));
            EXPECT_EQ(QUrl(QString::fromUtf8(url.readAll())), page);
        }
        ASSERT_EQ(int(messages_.size()), row.boxed ? 1 : 0);
        if (row.boxed) {
            EXPECT_EQ(messages_.front().icon, QMessageBox::Warning);
            EXPECT_EQ(messages_.front().title, QStringLiteral("Help"));
            EXPECT_TRUE(messages_.front().text.contains(QStringLiteral("Select_Tool.htm")));
        }
    }
}

// The Select Tool's tip leads to its own page of the manual.
TEST_F(HelpPagesTest, TheSelectToolLearnsMoreOnItsOwnPage)
{
    OvApp app(StartNormal);
    OvMainWindow* window = makeWindow();
    // Tools are looked up by class name, which for the Select Tool is ArrowTool.
    GmTool* select = window->toolOfClass("ArrowTool");
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->action()->whatsThis().contains(QStringLiteral("href=\"4-Orvane_Tools/Select_Tool.htm\"")))
        << select->action()->whatsThis().toStdString();
}

// Builds a help folder with an empty start page for German, a bare folder for French and nothing
// for Italian, then asks for each language's root.
TEST_F(HelpPagesTest, ALanguageReadsItsOwnManualElseTheEnglishOne)
{
    const QString folder = path(QStringLiteral("Help"));
    // The English folder gets no start page either, yet it is expected as the choice: the fallback
    // does not depend on one.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/en")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fr")));
    // Naming the file touches nothing on disk, so its folder can still be made on the next line,
    // before open() needs it.
    QFile german(folder + QStringLiteral("/de/index.htm"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/de")));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.close();
    // The expected roots are file addresses as text, with a slash and the language added and no
    // slash at the end.
    const QString base = QUrl::fromLocalFile(folder).toString();
    struct Row {
        const char* language;
        const char* chosen;
    };
    // French has a folder but no manual in it.
    const Row rows[] = {{"en", "en"}, {"de", "de"}, {"fr", "en"}, {"it", "en"}};
    for (const Row& row : rows)
        EXPECT_EQ(HelpPages::rootFor(folder, QString::fromLatin1(row.language)),
                  base + QLatin1Char('/') + QLatin1String(row.chosen))
            << row.language;
}

}  // namespace

}  // namespace help_pages_test
