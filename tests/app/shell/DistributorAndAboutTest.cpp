// The distributor file, the web addresses built from it, and the About box.
#include "Screenshots.h"
#include "ShellFixture.h"

#include "shell/AboutBox.h"
#include "product/AppLogger.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

namespace distributor_and_about_test {

namespace {

// Feeds distributor files to the loader and follows the resulting record into the web addresses
// and the About box. The record is handed over through setDistributorCustomisation, a global
// setting that the address functions and the box read, so it has to be set before either is asked.
// The box is global as well: showModeless returns the open one if there is one, so tests destroy
// it before they expect a box with other contents.
class DistributorTest : public ShellFixture {
protected:
    // Replaces a file of the same name, so each row of a table starts from its own bytes alone.
    // The file is closed when the function returns, before the loader opens it.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Neighbouring switches have opposite values (0, 1, 0, 1), so a loader that read one element for
// the next would be caught.
const QByteArray kValid =
    "<Distributor id=\"acme\">"
    "<HomePage enabled=\"0\"/><LatestNews enabled=\"1\"/><CheckForUpdates enabled=\"0\"/>"
    "<Tutorials enabled=\"1\"/><AboutBoxText>Sold by Acme</AboutBoxText><Email support=\"help@acme.test\"/>"
    "</Distributor>";

TEST_F(DistributorTest, FilesAreReadOrRejectedAsAWhole)
{
    struct Row {
        const char* name;
        QByteArray xml;
        bool accepted;
        const char* logged;  // expected in the log when rejected
    };
    // Each variant differs from the valid file in one place. The searched text has to match kValid
    // exactly, or nothing is replaced and the row is accepted when it should be rejected.
    QByteArray yes = kValid;
    yes.replace("<LatestNews enabled=\"1\"/>", "<LatestNews enabled=\"yes\"/>");
    QByteArray noEmail = kValid;
    noEmail.replace("<Email support=\"help@acme.test\"/>", "");
    QByteArray noAttribute = kValid;
    noAttribute.replace("<Tutorials enabled=\"1\"/>", "<Tutorials/>");
    const Row rows[] = {
        {"valid", kValid, true, ""},
        {"invalid enabled value", yes, false, "Error: Invalid value 'yes' for attribute 'enabled' of element 'LatestNews'"},
        {"missing Email", noEmail, false, "Error: Could not find element 'Email', child of 'Distributor'"},
        {"missing attribute", noAttribute, false,
         "Error: Expected attribute 'enabled' to be defined for tag 'Tutorials'"},
        {"not XML", "<Distributor id=\"x\"", false, "Error: line "},
    };
    // Created before the first load so that it receives the messages. One logger serves all the
    // rows, so a rejected row is recognised by its own error text rather than by the heading.
    AppLogger logger;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(QStringLiteral("distributor.xml"), row.xml);
        const DistributorCustomisation record = DistributorCustomisation::load(temp_.path());
        if (row.accepted) {
            EXPECT_EQ(record.distributorId, QStringLiteral("acme"));
            EXPECT_FALSE(record.homePage);
            EXPECT_TRUE(record.latestNews);
            EXPECT_FALSE(record.checkForUpdates);
            EXPECT_TRUE(record.tutorials);
            EXPECT_EQ(record.aboutText, QStringLiteral("Sold by Acme"));
            EXPECT_EQ(record.supportAddress, QStringLiteral("help@acme.test"));
        } else {
            // One bad element discards the whole file. The identifier acme was readable in most of
            // these rows, yet the record comes back with the defaults: no identifier, all four
            // switches on and no text.
            EXPECT_TRUE(record.distributorId.isEmpty());
            EXPECT_TRUE(record.homePage && record.latestNews && record.checkForUpdates && record.tutorials);
            EXPECT_TRUE(record.aboutText.isEmpty());
            const QString log = logText(logger);
            EXPECT_TRUE(log.contains(QStringLiteral("ERRORS found in") + path("distributor.xml")));
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.logged))) << log.toStdString();
        }
    }
}

TEST_F(DistributorTest, NoFilesMeanThePlainProduct)
{
    const DistributorCustomisation record = DistributorCustomisation::load(temp_.path());
    EXPECT_TRUE(record.distributorId.isEmpty());
    EXPECT_TRUE(record.homePage && record.latestNews && record.checkForUpdates && record.tutorials);
    EXPECT_TRUE(record.logo.isNull());
}

TEST_F(DistributorTest, WebAddressesFollowTheIdAndTheRootSetting)
{
    // The root is stored without its final slash, and productWebRoot adds it, so that paths can be
    // appended directly.
    QSettings().setValue(QStringLiteral("ProductWebRoot"), QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_EQ(productWebRoot(), QStringLiteral("http://127.0.0.1:8123/"));
    EXPECT_EQ(distributorSiteUrl(), QStringLiteral("http://127.0.0.1:8123/"));
    DistributorCustomisation record;
    record.distributorId = QStringLiteral("acme");
    // With an identifier the site moves from the root to distributors/acme/ below it, and the
    // tutorial and news pages follow.
    setDistributorCustomisation(record);
    EXPECT_EQ(distributorSiteUrl(), QStringLiteral("http://127.0.0.1:8123/distributors/acme/"));
    EXPECT_EQ(tutorialsPageUrl(), QStringLiteral("http://127.0.0.1:8123/distributors/acme/en/ov_tutorials.html"));
    EXPECT_EQ(newsPageUrl(),
              QStringLiteral("http://127.0.0.1:8123/distributors/acme/en/news/ov_3_latest_news.html"));
    // An empty page name gives an empty address, not the address of the site itself.
    EXPECT_TRUE(sitePageUrl(QString()).isEmpty());
    // With both settings removed the built-in roots apply. Only their scheme and the maker root's
    // final slash are checked.
    QSettings().remove(QStringLiteral("ProductWebRoot"));
    QSettings().remove(QStringLiteral("MakerWebRoot"));
    EXPECT_TRUE(productWebRoot().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(makerWebRoot().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(makerWebRoot().endsWith(QLatin1Char('/')));
}

class AboutBoxTest : public ShellFixture {
protected:
    void TearDown() override
    {
        // The box is not owned by the test, so one left open is destroyed here, before the shared
        // fixture takes down what it set up.
        AboutBox::destroyCurrent();
        ShellFixture::TearDown();
    }
};

// A revision whose one break in its middle the line breaker did not take
// (it read the digits and letters around it as one number): the box's text
// was wider than its column and cut at its border.
TEST_F(AboutBoxTest, EveryRevisionWrapsWithinTheTextColumn)
{
    for (const char* revision : {"5295f051925a154e46dffdb188c862fbeb4ca077", "8929c1e0e1b6d3f4a5c6b7d8e9f0a1b2c3d4e5f6"}) {
        QLabel label(QStringLiteral("<center><p>Version 3.3.17 <small>(%1)</small></p></center>")
                         .arg(AboutBox::breakableRevision(QString::fromLatin1(revision))));
        // With word wrap on, the minimum width is that of the widest piece that cannot be broken,
        // so it shows whether the revision has usable break points.
        label.setWordWrap(true);
        EXPECT_LE(label.minimumSizeHint().width(), 280) << revision;
        // Taking out the zero-width spaces has to give back the exact revision: breaks may be
        // added, but no character lost or changed.
        EXPECT_EQ(AboutBox::breakableRevision(QString::fromLatin1(revision)).remove(QChar(0x200B)),
                  QString::fromLatin1(revision));
    }
}

TEST_F(AboutBoxTest, LogoWidthAndTexts)
{
    struct Row {
        int logoWidth;  // 0: no logo
        int shownWidth;
    };
    const int iconWidth = QMessageBox::standardIcon(QMessageBox::Information).width();
    // Without a logo the standard information icon is shown. A logo 640 wide is reduced to 200,
    // while one of 150 is below that limit and keeps its size.
    const Row rows[] = {{0, iconWidth}, {640, 200}, {150, 150}};
    for (const Row& row : rows) {
        DistributorCustomisation record;
        if (row.logoWidth > 0) {
            record.logo = QImage(row.logoWidth, 40, QImage::Format_RGB32);
            record.logo.fill(Qt::red);
            record.aboutText = QStringLiteral("Sold by Acme");
        }
        setDistributorCustomisation(record);
        AboutBox* box = AboutBox::showModeless(nullptr);
        auto* picture = box->findChild<QLabel*>(QStringLiteral("aboutPicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).width(), row.shownWidth);
        auto* label = box->findChild<QLabel*>(QStringLiteral("aboutText"));
        const QString text = label->text();
        EXPECT_TRUE(text.contains(QStringLiteral("<b>Orvane&nbsp;3</b>")));
        // The label holds markup, with the revision in its own tag, so the text is rendered to
        // plain text before the version line is searched as one string.
        QTextDocument shown;
        shown.setHtml(text);
        // The revision may wrap at a break opportunity that shows nothing.
        const QString plain = shown.toPlainText().remove(QChar(0x200B));
        EXPECT_TRUE(plain.contains(QStringLiteral("Version 3.3.17 (") + sourceRevision() + QStringLiteral(")")))
            << plain.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Sold by Acme")), row.logoWidth > 0);
        EXPECT_EQ(box->width(), 320);
        // No word is wider than the label: nothing is cut at its border.
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_LE(label->geometry().right(), box->rect().right());
        box->grab().save(screenshotPath(QStringLiteral("about-box-%1.png").arg(row.logoWidth)));
        // Without this the next row would get the same box back, still showing the previous
        // record.
        AboutBox::destroyCurrent();
    }
    EXPECT_EQ(sourceRevision().size(), 40);
}

TEST_F(AboutBoxTest, ASecondRequestRaisesTheSameBox)
{
    AboutBox* first = AboutBox::showModeless(nullptr);
    AboutBox* second = AboutBox::showModeless(nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isModal());
}

TEST_F(AboutBoxTest, StandaloneBoxRunsModallyAndIsFreed)
{
    bool sawModal = false;
    // Queued before runStandalone, which blocks in its own event loop until the box closes. The
    // timer fires inside that loop and closes the box, without which the call would not return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        sawModal = qobject_cast<AboutBox*>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    AboutBox::runStandalone();
    EXPECT_TRUE(sawModal);
    EXPECT_EQ(AboutBox::current(), nullptr);
}

}  // namespace

}  // namespace distributor_and_about_test
