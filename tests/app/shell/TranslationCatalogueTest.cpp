// The German catalogue against the sources: lupdate collects every text the
// program translates into a copy of all_de.ts, and each one must have a
// finished translation that keeps its placeholders, its markup and its
// accelerator. A new English text cannot land untranslated.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace translation_catalogue_test {

namespace {

// One message of the catalogue. The context is copied in from the enclosing block, because the
// same English text may occur in several contexts.
struct Entry {
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;
};

// Reads the file as a stream and relies on its element order: a context's name comes before its
// messages, and the translation closes each message. A file that cannot be opened gives an empty
// list, which the caller's size check turns into a failure.
std::vector<Entry> readCatalogue(const QString& path)
{
    std::vector<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starting afresh keeps the comment of an earlier message from sticking to one that
            // has none.
            entry = Entry{context, {}, {}, {}, false};
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The attribute has to be read first, since readElementText() moves the reader on to
            // the end tag. Whatever the type says, its presence alone makes the entry unfinished.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation = xml.readElementText();
            entry.finished = type.isEmpty() && !entry.translation.isEmpty();
            entries.push_back(entry);
        }
    }
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. Child
    // elements inside a text read above also end up here as an error.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

// Every match of the pattern's first group, sorted: the same multiset on
// both sides means nothing was lost or added.
QStringList matches(const QString& text, const QRegularExpression& pattern)
{
    // Sorting lets the word order differ: "%1 of %2" and "%2: %1" both give %1, %2. Lower case
    // makes <B> equal to <b>.
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1).toLower();
    std::sort(found.begin(), found.end());
    return found;
}

std::string describe(const Entry& entry)
{
    return (entry.context + QStringLiteral(" [") + entry.comment + QStringLiteral("] ") + entry.source.left(70))
        .toStdString();
}

TEST(TranslationCatalogueTest, EveryTextLupdateFindsHasAFinishedGermanTranslation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("all_de.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_TS), copy));
    // The copy takes over the permissions of its source, which may be read-only, and lupdate has
    // to write to it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    // Warnings on the error channel must land in the output searched below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(ORVANE_LUPDATE),
                  {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral(ORVANE_APP_SOURCE_DIR), QStringLiteral("-ts"), copy});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    ASSERT_EQ(lupdate.exitCode(), 0) << output.toStdString();
    // A tr() that lupdate cannot place hides its text from the catalogue.
    EXPECT_FALSE(output.contains(QStringLiteral("cannot be called without context"))) << output.toStdString();

    const std::vector<Entry> entries = readCatalogue(copy);
    // Without a lower bound, an empty or truncated list would pass the loop unnoticed.
    ASSERT_GT(entries.size(), 400u);
    const QRegularExpression placeholder(QStringLiteral("(%\\d+)"));
    const QRegularExpression tag(QStringLiteral("<\\s*(/?\\s*[a-zA-Z]+)"));
    // Skips entities such as &amp; and &#38;, so "&Open &amp; Close" counts one accelerator. A
    // doubled && counts as one match too.
    const QRegularExpression accelerator(QStringLiteral("&(?![a-zA-Z]+;|#\\d+;)(.)"));
    int unfinished = 0;
    for (const Entry& entry : entries) {
        if (!entry.finished) {
            ++unfinished;
            ADD_FAILURE() << "untranslated: " << describe(entry);
            continue;
        }
        EXPECT_EQ(matches(entry.translation, placeholder), matches(entry.source, placeholder))
            << "placeholders differ: " << describe(entry);
        EXPECT_EQ(matches(entry.translation, tag), matches(entry.source, tag)) << "markup differs: " << describe(entry);
        // Only the number is compared, as the letter may change: "&File" against "&Datei".
        EXPECT_EQ(matches(entry.translation, accelerator).size(), matches(entry.source, accelerator).size())
            << "accelerator differs: " << describe(entry);
    }
    EXPECT_EQ(unfinished, 0);
}

}  // namespace

}  // namespace translation_catalogue_test
