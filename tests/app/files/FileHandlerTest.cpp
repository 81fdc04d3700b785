// The file handler in the main window with the real engine: cut-out names
// and formats, atomic saves, the recent list and refused images.
#include "BlockingCommand.h"
#include "FullDisk.h"
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"

#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>

namespace {

// Each test drives a real main window through its FileHandler. Answers for the dialogs are put
// into the fixture's members before a call, and what was shown is read from its lists afterwards,
// so a test must set fileAnswers_, chosenFilter_ and answer_ before the slot that needs them.
class FileHandlerTest : public ShellFixture {
protected:
    // A two-colour PNG file of the given size.
    QString writeImage(const QString& name, int width = 16, int height = 16)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        // Repaints the left half over the blue fill: at width 16 the columns 0 to 7 turn red and 8
        // to 15 stay blue.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixel(x, y, qRgb(200, 40, 40));
        const QString file = path(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a QString.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    // Opens the file and waits until the engine has started for it.
    void openImage(OvMainWindow* window, const QString& file)
    {
        // The spy has to be connected before the load, since the load is what sets the engine to
        // work. wait() then runs the event loop for at most ten seconds.
        QSignalSpy emptied(window->zembraThread(), &ZembraThread::queueEmptied);
        // A failed ASSERT leaves only this helper. The calling test carries on, so later lines
        // there may fail as a consequence.
        ASSERT_TRUE(window->fileHandler()->loadImage(file));
        ASSERT_TRUE(emptied.wait(10000));
    }
    // A file that cannot be opened reads as empty, so a missing file fails the comparisons with
    // real contents below.
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(FileHandlerTest, TheNameDecidesTheFormatAndTheFilterFillsIn)
{
    // One save: the name typed into the dialog, the filter picked there, the file that must
    // appear, its first bytes, and whether a format warning is due.
    struct Row {
        const char* typed;
        const char* filter;
        const char* written;
        QByteArray magic;
        bool warned;
    };
    // The lengths are given because the TIFF signature ends in a zero byte: built from the bare
    // literal, the array would stop after three bytes.
    const QByteArray png("\x89PNG", 4);
    const QByteArray tiff("II*\0", 4);
    const char* pngFilter = "Portable Network Graphics (*.png)";
    const char* tifFilter = "Tagged Image File Format (*.tif)";
    // Three cases, twice each. A name without a suffix takes the filter's, so out/a becomes
    // out/a.png. A suffix that is neither PNG nor TIFF is replaced by the filter's, with a
    // warning: c.JPG becomes c.png. A PNG or TIFF suffix beats the filter and keeps its spelling,
    // so e.TIFF is written as TIFF although the PNG filter was chosen.
    const Row rows[] = {
        {"out/a", pngFilter, "out/a.png", png, false},
        {"out/b", tifFilter, "out/b.tif", tiff, false},
        {"out/c.JPG", pngFilter, "out/c.png", png, true},
        {"out/d.JPG", tifFilter, "out/d.tif", tiff, true},
        {"out/e.TIFF", pngFilter, "out/e.TIFF", tiff, false},
        {"out/f.png", tifFilter, "out/f.png", png, false},
    };
    // The rows save into this folder, so it must exist before the first of them.
    QDir(temp_.path()).mkpath(QStringLiteral("out"));
    OvMainWindow* window = makeWindow();
    openImage(window, writeImage(QStringLiteral("photo.png")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        messages_.clear();
        // The save dialog is answered while fileSaveAsSlot() runs, so both the name and the filter
        // must be in place before the call.
        fileAnswers_.push_back(path(QString::fromLatin1(row.typed)));
        chosenFilter_ = QString::fromLatin1(row.filter);
        window->imageChangedSlot(nullptr);
        window->fileHandler()->imageChangedSlot(nullptr);  // forget the last name: the dialog comes again
        ASSERT_TRUE(window->fileHandler()->fileSaveAsSlot());
        const QString written = path(QString::fromLatin1(row.written));
        EXPECT_EQ(window->fileHandler()->cutoutFileName(), written);
        EXPECT_TRUE(readAll(written).startsWith(row.magic));
        // The image changed since the cut-out, so a narrow window may also
        // show the stale-save notice as a box: only the format warning counts.
        std::vector<ShownMessage> warnings;
        for (const ShownMessage& m : messages_)
            if (!m.text.contains(QStringLiteral("latest changes")))
                warnings.push_back(m);
        EXPECT_EQ(warnings.size(), row.warned ? 1u : 0u);
        // EXPECT_EQ above does not stop the test, so the check for an empty list keeps warnings[0]
        // in bounds when the warning failed to come. The text must name both files, for example
        // c.JPG as typed and c.png as written.
        if (row.warned && !warnings.empty()) {
            EXPECT_TRUE(warnings[0].text.contains(QFileInfo(QString::fromLatin1(row.typed)).fileName()));
            EXPECT_TRUE(warnings[0].text.contains(QFileInfo(written).fileName()));
        }
    }
    // The proposal names the source image's folder and base name.
    EXPECT_EQ(proposals_.first(), path(QStringLiteral("photoCutout")));
}

TEST_F(FileHandlerTest, SaveAsksForANameOnlyUntilTheImageChanges)
{
    OvMainWindow* window = makeWindow();
    const QString photo = writeImage(QStringLiteral("photo.png"));
    openImage(window, photo);
    FileHandler* handler = window->fileHandler();
    fileAnswers_.push_back(path(QStringLiteral("cut.png")));
    chosenFilter_ = QStringLiteral("Portable Network Graphics (*.png)");
    // The first save asks for the name and the second reuses it. Only one answer is queued and
    // only one dialog may be recorded for the two calls.
    ASSERT_TRUE(handler->fileSaveSlot());
    ASSERT_TRUE(handler->fileSaveSlot());
    EXPECT_EQ(dialogs_, QStringList{QStringLiteral("Save As")});
    // No cut-out was made: the file holds none, so the mark is no counter.
    EXPECT_NE(handler->savedCutoutMark(), window->zembraThread()->changeCounter());
    // The same photo is opened again. Even so it counts as a new image: the name cut.png is
    // forgotten and the next plain save asks once more.
    openImage(window, photo);
    fileAnswers_.push_back(path(QStringLiteral("cut2.png")));
    answer_ = true;  // replace nothing here; cut2 is new
    ASSERT_TRUE(handler->fileSaveSlot());
    // dialogs_ is not cleared in between, so the count covers the whole test: one dialog for
    // cut.png and one for cut2.png.
    EXPECT_EQ(dialogs_.size(), 2);
}

TEST_F(FileHandlerTest, AFailedSaveLeavesTheOldFileAndTheMark)
{
    OvMainWindow* window = makeWindow();
    openImage(window, writeImage(QStringLiteral("big.png"), 256, 256));
    // Makes sure there is a blend image before the save, so that the failure below is not owed to
    // a missing picture.
    ASSERT_NE(GmModel::instance()->blendImage(), nullptr);
    const QString target = path(QStringLiteral("kept.png"));
    {
        // The enclosing block closes the file before the save starts, which flushes the old text
        // to disk.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    answer_ = true;  // replace the existing file
    fileAnswers_.push_back(target);
    chosenFilter_ = QStringLiteral("Portable Network Graphics (*.png)");
    const int markBefore = window->fileHandler()->savedCutoutMark();

    // The slot runs inside the full-disk helper, and its own result is handed back through the
    // lambda.
    const bool saved_ok = onAFullDisk(64, [&] { return window->fileHandler()->fileSaveAsSlot(); });

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readAll(target), QByteArray("old contents"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, QStringLiteral("Could not save cut-out to file\n") + target);
    // A failed save must look as if it had never been tried: the mark still has its former value
    // and no file name is remembered, so the next plain save would ask again.
    EXPECT_EQ(window->fileHandler()->savedCutoutMark(), markBefore);
    EXPECT_TRUE(window->fileHandler()->cutoutFileName().isEmpty());
    // The trailing star and the Hidden flag also find a temporary file named after the target,
    // such as kept.png with random letters added. One entry means that only the old file is there.
    EXPECT_EQ(QDir(temp_.path()).entryList({QStringLiteral("kept.png*")}, QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FileHandlerTest, AFailedProjectSaveLeavesTheOldFileTheNameAndTheMark)
{
    OvMainWindow* window = makeWindow();
    openImage(window, writeImage(QStringLiteral("photo.png"), 64, 64));
    const QString target = path(QStringLiteral("work.qovp"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old project");
    }
    answer_ = true;
    fileAnswers_.push_back(target);
    const int markBefore = window->fileHandler()->savedProjectMark();
    // The result of the slot is not looked at here. The failure shows in the message, the
    // untouched file and the unchanged state of the handler.
    onAFullDisk(64, [&] { window->fileHandler()->projectSaveAsSlot(); });

    EXPECT_EQ(readAll(target), QByteArray("old project"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Could not save project to file")));
    EXPECT_TRUE(window->fileHandler()->projectFileName().isEmpty());
    EXPECT_EQ(window->fileHandler()->savedProjectMark(), markBefore);
    // The project enters the recent list only with a successful save, so a failed one must not
    // leave an entry behind.
    EXPECT_TRUE(window->fileHandler()->recentProjects().isEmpty());
}

TEST_F(FileHandlerTest, ReplacingAFileIsAskedFirst)
{
    OvMainWindow* window = makeWindow();
    openImage(window, writeImage(QStringLiteral("photo.png")));
    const QString target = path(QStringLiteral("exists.png"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep me");
    }
    // Declines the replace question. The save then returns false and the file keeps its text.
    answer_ = false;
    fileAnswers_.push_back(target);
    EXPECT_FALSE(window->fileHandler()->fileSaveAsSlot());
    EXPECT_EQ(readAll(target), QByteArray("keep me"));
    // Compares the whole list, so it also proves that the question came exactly once.
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Save As")});
}

TEST_F(FileHandlerTest, RecentFilesKeepFiveCanonicalNames)
{
    OvMainWindow* window = makeWindow();
    FileHandler* handler = window->fileHandler();
    QSignalSpy changed(handler, &FileHandler::recentFilesChanged);
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << writeImage(QStringLiteral("image%1.png").arg(i));
    // Opening the same file twice gives one entry and one signal: a repeated name is neither
    // listed again nor announced.
    openImage(window, files[0]);
    openImage(window, files[0]);
    EXPECT_EQ(handler->recentFiles().size(), 1);
    EXPECT_EQ(changed.count(), 1);
    for (int i = 1; i < 6; ++i)
        openImage(window, files[i]);
    // Six different files were opened, one more than the list holds. The newest comes first, so
    // image5 leads and image0, the oldest, has dropped out.
    const QStringList recent = handler->recentFiles();
    ASSERT_EQ(recent.size(), 5);
    // Canonical paths are compared because the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(recent.first(), QFileInfo(files[5]).canonicalFilePath());
    EXPECT_FALSE(recent.contains(QFileInfo(files[0]).canonicalFilePath()));
    EXPECT_EQ(QSettings().value(QStringLiteral("FileHandling/RecentFiles")).toStringList(), recent);
    // The menu follows the list.
    EXPECT_EQ(window->recentFilesMenu()->actions().size(), 5);
    // The last folder is compared with the path as it was opened, not with its canonical form as
    // in the list above.
    EXPECT_EQ(QSettings().value(QStringLiteral("FileHandling/LastImageDir")).toString(), temp_.path());
}

// A file chosen while the engine still starts for the image opened before
// it: asked as during that image's decode. Kept, the first image opens and
// nothing passing is said; stopped, the second replaces it.
TEST_F(FileHandlerTest, AnImageChosenDuringEngineStartUpAsksWhetherToOpenItInstead)
{
    // Each pass builds its own window and gate: first the question is declined, then accepted.
    for (const bool instead : {false, true}) {
        SCOPED_TRACE(instead ? "open the second instead" : "keep the first");
        OvMainWindow* window = makeWindow();
        FileHandler* handler = window->fileHandler();
        QSignalSpy emptied(window->zembraThread(), &ZembraThread::queueEmptied);
        // The engine thread is held, so the first image's start-up stays queued
        // while the second image is decoded, however loaded the machine.
        CommandGate gate;
        ASSERT_TRUE(window->zembraThread()->submit(new BlockingCommand(&gate, QStringLiteral("hold"))));
        const QString first = writeImage(QStringLiteral("first.png"));
        ASSERT_TRUE(handler->loadImage(first));
        // Cleared after the first load, so the list checked below holds only what the second load
        // asked.
        questions_.clear();
        answer_ = instead;
        // loadImage() reports whether the second image was taken, so its result equals the answer
        // given.
        EXPECT_EQ(handler->loadImage(writeImage(QStringLiteral("second.png"))), instead);
        EXPECT_EQ(questions_, QStringList{productName()});
        EXPECT_NE(window->statusBar()->currentMessage(), QStringLiteral("Please wait until the image is opened"));
        // The first image is on the list as soon as its load succeeds, before the engine has
        // started for it. Replacing it therefore leaves two entries, and declining leaves one.
        EXPECT_EQ(handler->recentFiles().size(), instead ? 2 : 1);
        // The gate must open before the wait: while the blocking command holds the engine thread,
        // the queue cannot empty and the wait would time out.
        gate.release();
        ASSERT_TRUE(emptied.wait(10000));
        // The model is read only after the thread has gone idle, so no queued start-up can still
        // change it.
        ASSERT_TRUE(waitIdle(window->zembraThread()));
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_TRUE(GmModel::instance()->sourceImage()->fileName().endsWith(
            instead ? QStringLiteral("second.png") : QStringLiteral("first.png")));
        EXPECT_NE(GmModel::instance()->statusArray()->engineStatusImage(), nullptr);
        discardWindow();
        // The settings outlive the window, so the list is removed for the next pass to start
        // without first.png on it.
        QSettings().remove(QStringLiteral("FileHandling/RecentFiles"));
    }
}

}  // namespace
