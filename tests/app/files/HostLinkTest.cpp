// The control file of the hand-over through files: elements found by id at
// any depth, the later duplicate winning, paths resolved against the file's
// folder and cleaned, and what a broken file does.
#include <gtest/gtest.h>

#include "files/HostLink.h"
#include "dialogs/OvDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Opening for writing truncates, so a second call with the same path replaces the file. The path
// is returned so that a call can stand directly where a path is needed.
QString writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

class HostLinkTest : public ::testing::Test {
protected:
    // The name is the same each time, so every call in a test overwrites the control file of the
    // one before. Links made earlier point to the new text from then on. Each test has its own
    // fixture and thus its own folder.
    QString control(const QByteArray& text) { return writeFile(folder.filePath("job.qovx"), text); }
    QTemporaryDir folder;
};

TEST_F(HostLinkTest, NestedAndDuplicateIdsAndRelativePaths)
{
    const QString path = control(R"(<?xml version="1.0"?>
<job>
  <a><b><c><image id="imageIn" src="images/in.png"/></c></b></a>
  <out id="imageOut" src="first.png"/>
  <more><out id="imageOut" src="sub/../result.png"/></more>
  <settings id="config">mode=fast</settings>
</job>)");
    // The link is handed to setCurrentHostLink() and not deleted here. The links that other tests
    // build themselves live on the stack and are never made current.
    auto* link = new HostLink(path);
    setCurrentHostLink(link);
    ASSERT_TRUE(link->readControlFile());
    EXPECT_EQ(controlFileInputPath(), folder.path() + "/images/in.png");
    // Two elements carry the id imageOut. The later one counts although it sits deeper, and its
    // path sub/../result.png is reduced to result.png.
    EXPECT_EQ(controlFileOutputPath(), folder.path() + "/result.png");
    EXPECT_EQ(link->config(), QStringLiteral("mode=fast"));
    EXPECT_EQ(link->element("imageIn").tagName(), QStringLiteral("image"));
    // An unknown id is no error: it gives a null element, and its attribute reads as an empty
    // string.
    EXPECT_TRUE(link->element("nothing").isNull());
    EXPECT_EQ(link->attribute("nothing", "src"), QString());
}

TEST_F(HostLinkTest, SourcePathsAreJoinedAndCleaned)
{
    struct Row {
        QByteArray src;
        QString expected;
    };
    // The name ..in.png only starts with two dots and is an ordinary file name, so it must not be
    // taken for a step to the parent folder. An empty source gives the folder itself with a
    // closing slash.
    const Row rows[] = {
        {"in.png", folder.path() + "/in.png"},
        {"./a/./b/../in.png", folder.path() + "/a/in.png"},
        {"a/../b/../in.png", folder.path() + "/in.png"},
        {"..in.png", folder.path() + "/..in.png"},
        {"", folder.path() + "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.src.constData());
        HostLink link(control("<r><i id=\"imageIn\" src=\"" + row.src + "\"/></r>"));
        // The link was never made current, yet the free functions below see its paths: reading the
        // file is what sets them, for all links together.
        ASSERT_TRUE(link.readControlFile());
        EXPECT_EQ(controlFileInputPath(), row.expected);
    }
}

TEST_F(HostLinkTest, MalformedFileKeepsThePathsAndAReadRebuildsTheIndex)
{
    HostLink good(control(R"(<r><i id="imageIn" src="one.png"/></r>)"));
    ASSERT_TRUE(good.readControlFile());
    const QString before = controlFileInputPath();

    // The i element is never closed. A file that opens but does not parse gives false instead of
    // an exception, and the paths of the last good read stay. This also overwrites the file that
    // the first link points to.
    HostLink bad(control("<r><i id=\"imageIn\" src=\"two.png\"></r>"));
    EXPECT_FALSE(bad.readControlFile());
    EXPECT_EQ(controlFileInputPath(), before);

    // The same object reads a changed file: the new element counts.
    control(R"(<r><i id="imageIn" src="three.png"/></r>)");
    ASSERT_TRUE(good.readControlFile());
    EXPECT_EQ(controlFileInputPath(), folder.path() + "/three.png");
}

TEST_F(HostLinkTest, PathsOutsideTheFolderAndOutsizedFilesAreRefused)
{
    // Sets both paths to known values first, so that every refused row can be checked against
    // them.
    HostLink good(control(R"(<r><i id="imageIn" src="in.png"/><o id="imageOut" src="out.png"/></r>)"));
    ASSERT_TRUE(good.readControlFile());
    // 65 levels of a with the i element inside them make 66, over the 64 that are still read at
    // the end of this test.
    const QByteArray deep = QByteArray("<a>").repeated(65) + "<i id=\"imageIn\" src=\"in.png\"/>" +
                            QByteArray("</a>").repeated(65);
    // The comment alone holds 1,048,576 spaces, so the file exceeds 1 MiB while its elements stay
    // valid.
    const QByteArray big = "<r><i id=\"imageIn\" src=\"in.png\"/><!--" + QByteArray(1 << 20, ' ') + "--></r>";
    // In the first four rows one path is fine and the other leaves the folder, by an absolute path
    // or by climbing: sub/../../x/out.png reduces to ../x/out.png. One bad path is enough to
    // refuse the whole file.
    const QByteArray rows[] = {
        R"(<r><i id="imageIn" src="in.png"/><o id="imageOut" src="/tmp/elsewhere.png"/></r>)",
        R"(<r><i id="imageIn" src="/etc/passwd"/><o id="imageOut" src="out.png"/></r>)",
        R"(<r><i id="imageIn" src="in.png"/><o id="imageOut" src="../out.png"/></r>)",
        R"(<r><i id="imageIn" src="in.png"/><o id="imageOut" src="sub/../../x/out.png"/></r>)",
        R"(<r><i id="imageIn" src=".."/></r>)",
        deep,
        big,
    };
    for (const QByteArray& text : rows) {
        // Only the start of the text goes into the trace, as the last row is over a megabyte long.
        SCOPED_TRACE(text.left(100).constData());
        HostLink link(control(text));
        // Refused content throws, unlike malformed XML, which returns false. After either one the
        // paths stand as the good link left them.
        EXPECT_THROW(link.readControlFile(), std::runtime_error);
        EXPECT_EQ(controlFileInputPath(), folder.path() + "/in.png");
        EXPECT_EQ(controlFileOutputPath(), folder.path() + "/out.png");
    }
    // 64 levels still read.
    HostLink nested(control(QByteArray("<a>").repeated(63) + "<i id=\"imageIn\" src=\"deep.png\"/>" +
                            QByteArray("</a>").repeated(63)));
    ASSERT_TRUE(nested.readControlFile());
    EXPECT_EQ(controlFileInputPath(), folder.path() + "/deep.png");
}

TEST_F(HostLinkTest, UnopenableFileThrowsWithItsPath)
{
    const QString path = folder.filePath("missing.qovx");
    // Building a link does not need the file to exist. The failure comes with the read.
    HostLink link(path);
    try {
        link.readControlFile();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Unable to open XML control file: ") + path);
    }
}

TEST_F(HostLinkTest, EntityExpansionStaysBounded)
{
    // Ten levels of tenfold expansion would be ten billion characters.
    QByteArray doctype = "<!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxx\">";
    // Each entity consists of ten references to the one before: e0 has 10 characters, e1 expands
    // to 100, e2 to 1,000, and so on up to e10.
    for (int i = 1; i <= 10; ++i) {
        doctype += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            doctype += "&e" + QByteArray::number(i - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    HostLink link(control(doctype + "<r><c id=\"config\">&e10;</c><i id=\"imageIn\" src=\"in.png\"/></r>"));
    // The parser gives up on the expansion, and the read ends with false like any malformed file.
    EXPECT_FALSE(link.readControlFile());
}

TEST_F(HostLinkTest, ControlFileFromTheDesktopReportsFailuresWithoutThrowing)
{
    QStringList warnings;
    OvDialogs::setWarningHook([&warnings](const QString&, const QString& text) { warnings.append(text); });
    const QString good = control(R"(<r><o id="imageOut" src="desk.png"/></r>)");
    // The desktop entry point builds the link, reads the file and makes the link current in one
    // call.
    EXPECT_TRUE(openControlFile(good));
    EXPECT_EQ(currentHostLink()->path(), good);
    EXPECT_EQ(controlFileOutputPath(), folder.path() + "/desk.png");

    const QString missing = folder.filePath("gone.qovx");
    // readControlFile() throws for a missing file. Here the same text arrives as a warning and the
    // call returns false.
    EXPECT_FALSE(openControlFile(missing));
    const QString malformed = writeFile(folder.filePath("bad.qovx"), "<r><o id=\"imageOut\" src=\"x.png\"></r>");
    EXPECT_FALSE(openControlFile(malformed));
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Unable to open XML control file: ") + missing,
                                     QStringLiteral("Malformed XML control file: ") + malformed}));
    // Neither failure touched the output path, which is still the one from the first file.
    EXPECT_EQ(controlFileOutputPath(), folder.path() + "/desk.png");
    // The hook refers to the local list, so it must go before that list does.
    OvDialogs::setWarningHook({});
}

}  // namespace
