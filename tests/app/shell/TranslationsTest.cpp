// The interface language: German from the compiled translations beside the
// program, English (no file) for every language this build does not install.
#include <gtest/gtest.h>

#include "LogTail.h"

#include "shell/Translations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

namespace translations_test {

namespace {

// The folder is a build macro, and the log checks below reuse this text, so the logged paths must
// show it unchanged.
const QString kFolder = QStringLiteral(ORVANE_TRANSLATION_DIR);

// A Qt lookup that finds no translation returns the source text. That makes this one string tell
// whether the German file is installed: "Bild abgelegt" with it, "Image dropped" without.
QString dropTitle()
{
    return QCoreApplication::translate("ImageReceiver", "Image dropped", "Title of dialogue box");
}

class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QSettings picks its store from these two names, so both must be
        // set before the first QSettings call.
        QCoreApplication::setOrganizationName(QStringLiteral("OrvaneTests"));
        QCoreApplication::setApplicationName(QStringLiteral("TranslationTests"));
        QSettings().setValue(QStringLiteral("TransDir"), kFolder);
    }
    // Clearing the store keeps a TransDir changed by one test from reaching the next.
    void TearDown() override { QSettings().clear(); }
};

TEST_F(TranslationsTest, LanguageIsTheLocaleNameCutAtTheFirstNonLetter)
{
    // The padded row shows that surrounding spaces do not count: " fr_FR.UTF-8 " gives "fr". "C"
    // keeps its capital, and an empty name stays empty.
    const std::pair<QString, QString> rows[] = {
        {"de_AT", "de"}, {"en_GB", "en"}, {" fr_FR.UTF-8 ", "fr"}, {"C", "C"}, {"nl", "nl"}, {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(languageOf(row.first), row.second) << row.first.toStdString();
}

TEST_F(TranslationsTest, GermanLoadsBothFilesAndTranslatesUntilDestroyed)
{
    // The log is opened outside the inner block, so it also holds what is written while the
    // translations are destroyed. The list below has no line for that.
    LogTail log;
    {
        Translations translations;
        EXPECT_TRUE(translations.loadActiveLanguage(QStringLiteral("de")));
        EXPECT_EQ(translations.installedCount(), 2);
        EXPECT_EQ(dropTitle(), QStringLiteral("Bild abgelegt"));
    }
    EXPECT_EQ(dropTitle(), QStringLiteral("Image dropped"));
    // The whole log is compared, so an additional line or a changed order fails too. Qt's own file
    // must be logged before the program's.
    const QStringList expected = {
        QStringLiteral("Your active language is [de]"),
        QStringLiteral("An available language: [de]"),
        QStringLiteral("An available language: [en]"),
        QStringLiteral("Loading that language's translation, if any"),
        QStringLiteral("Loading Qt translation file %1/qt_de - ok.").arg(kFolder),
        QStringLiteral("Loading our translation file %1/all_de - ok.").arg(kFolder),
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(TranslationsTest, OtherLanguagesUseEnglishWithoutAFile)
{
    // French and Dutch fall back to English and still count as loaded. English is an available
    // language that needs no file, so its log ends with the general line and no apology.
    const std::pair<QString, QString> rows[] = {
        {"fr", "No translation available for that language, using [en] instead, sorry."},
        {"nl", "No translation available for that language, using [en] instead, sorry."},
        {"en", "Loading that language's translation, if any"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first.toStdString());
        // A new log and a new Translations for each row keep last() and the count of installed
        // files from seeing an earlier row.
        LogTail log;
        Translations translations;
        EXPECT_TRUE(translations.loadActiveLanguage(row.first));
        EXPECT_EQ(translations.installedCount(), 0);
        EXPECT_EQ(dropTitle(), QStringLiteral("Image dropped"));
        EXPECT_EQ(log.lines().last(), row.second);
    }
}

TEST_F(TranslationsTest, MissingFilesAreLoggedAsFailed)
{
    QTemporaryDir empty;
    // This replaces the folder set in SetUp and must come before the load. The folder exists but
    // holds neither file.
    QSettings().setValue(QStringLiteral("TransDir"), empty.path());
    LogTail log;
    Translations translations;
    // German is an available language, so missing files are a failure here, unlike the fallback to
    // English, which returns true.
    EXPECT_FALSE(translations.loadActiveLanguage(QStringLiteral("de")));
    EXPECT_EQ(translations.installedCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Loading Qt translation file %1/qt_de - failed.").arg(empty.path())));
    EXPECT_TRUE(log.contains(QStringLiteral("Loading our translation file %1/all_de - failed.").arg(empty.path())));
}

// The system locale comes from the environment at start: this test runs
// itself again with LANG=de_AT and checks there.
TEST_F(TranslationsTest, SystemLocaleDeAtLoadsGerman)
{
    // The variable is set for the child process below. The return at the end of this branch keeps
    // the child from starting a further child.
    if (qEnvironmentVariableIsSet("ORVANE_TRANSLATION_CHILD")) {
        EXPECT_EQ(systemLanguage(), QStringLiteral("de"));
        Translations translations;
        EXPECT_TRUE(translations.loadActiveLanguage());
        EXPECT_EQ(dropTitle(), QStringLiteral("Bild abgelegt"));
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables take precedence over LANG for messages, so one inherited from the desktop
    // would hide the de_AT set below.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_AT"));
    env.insert(QStringLiteral("ORVANE_TRANSLATION_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    // The filter limits the child to this one test, and the same program file is run again.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TranslationsTest.SystemLocaleDeAtLoadsGerman")});
    // The limit is 60 seconds. The exit code means nothing for a child that has not finished,
    // hence the assertion that stops the test.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace

}  // namespace translations_test
