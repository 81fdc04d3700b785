// Saving on a full disk: the save fails and the old file stays as it was.
// The disk is a small tmpfs the test mounts, so the test needs root.
#include "formats/RgbaFileIo.h"
#include "model/OvSourceImage.h"
#include "dialogs/OvDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A 64 KiB tmpfs over a fresh folder, unmounted at the end.
class SmallDisk {
public:
    // A constructor cannot skip a test, so a failure is only noted: mounted() stays false, why()
    // gives the reason, and each test decides to skip.
    SmallDisk()
    {
        if (::geteuid() != 0) {
            why_ = "mounting the small file system needs root";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, "size=64k") != 0) {
            why_ = std::string("mount failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        // Runs before the members are destroyed, so the file system is gone by the time
        // QTemporaryDir removes the folder. Nothing is unmounted if the mount never succeeded.
        if (mounted_)
            ::umount(QFile::encodeName(folder_.path()).constData());
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    QString path(const char* name) const { return QDir(folder_.path()).filePath(QString::fromLatin1(name)); }
    QStringList files() const { return QDir(folder_.path()).entryList(QDir::Files, QDir::Name); }

    // Writes a filler file until the file system refuses more.
    void fill() const
    {
        QFile filler(path("filler"));
        // Unbuffered, so that each write reaches the file system at once. A buffered file would
        // accept blocks into memory and report them as written although the disk is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        // Ends at the first short or failed write. The small block makes use of the last free
        // space that a large one would not fit into.
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    std::string why_;
};

// The marker keeps a file that has gone apart from one that is there but empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Depth is the bits per channel, 8 or 16. With four channels, pngOf(5, 2, 16) needs 5 * 2 * 4 * 2
// = 80 bytes in rows of 40.
QByteArray pngOf(int w, int h, int depth)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4 * (depth / 8), 0x80);
    QByteArray out;
    EXPECT_TRUE(RgbaFileIo::writePng(pixels.data(), w, h, w * 4 * (depth / 8), depth, out));
    return out;
}

// Eight bits per channel, with all four channels of each pixel at 0x40. The last test of this file
// reads that value back.
QByteArray tiffOf(int w, int h)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 0x40);
    QByteArray out;
    EXPECT_TRUE(RgbaFileIo::writeTiff(pixels.data(), w, h, w * 4, 8, out));
    return out;
}

TEST(FullDiskSave, SmallSavesFailAndKeepTheOldFile)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Old file and payload differ in size, 3x3 against 4x4 for instance, so a partly or wholly
    // replaced file cannot pass for the old one.
    const struct {
        const char* name;
        QByteArray old;
        QByteArray payload;
    } cases[] = {
        {"old.png", pngOf(3, 3, 8), pngOf(4, 4, 8)},
        {"old16.png", pngOf(5, 2, 16), pngOf(2, 2, 16)},
        {"old.tif", tiffOf(3, 3), tiffOf(4, 4)},
    };
    for (const auto& c : cases) {
        QFile old(disk.path(c.name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(c.old), c.old.size());
        // Closing flushes the buffered bytes while there is still room. The old files must all be
        // complete before the disk is filled.
        old.close();
    }
    disk.fill();
    for (const auto& c : cases) {
        EXPECT_FALSE(RgbaFileIo::saveBytes(disk.path(c.name), c.payload)) << c.name;
        EXPECT_EQ(contents(disk.path(c.name)), c.old) << c.name;
    }
    // The exact list shows that no failed save left a temporary file. By name, old.tif comes
    // before old16.png because the dot sorts before the digit 1.
    EXPECT_EQ(disk.files(), (QStringList{"filler", "old.png", "old.tif", "old16.png"}));
}

TEST(FullDiskSave, SourceImageSaveFailsAndKeepsItsFile)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    QStringList messages;
    // Collects warnings instead of showing them. The test expects none: save() reports its failure
    // through the result alone. The hook refers to the local list, so it is taken out again before
    // the end.
    OvDialogs::setWarningHook([&](const QString&, const QString& text) { messages.append(text); });
    for (const char* name : {"picture.png", "picture16.png"}) {
        // The word "picture" fills the indexes 0 to 6, so index 7 is the dot in picture.png and
        // the 1 in picture16.png, which picks 8 or 16 bits.
        const QByteArray old = pngOf(6, 4, name[7] == '1' ? 16 : 8);
        {
            QFile file(disk.path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        OvSourceImage image(disk.path(name));
        ASSERT_TRUE(image.isValid()) << name;
        // Filled only after the picture was written and loaded, so the save is the one step that
        // meets a full disk.
        disk.fill();
        EXPECT_FALSE(image.save()) << name;
        EXPECT_EQ(contents(disk.path(name)), old) << name;
        // Frees the space again, as the next picture has to be written in full before its turn.
        QFile::remove(disk.path("filler"));
    }
    OvDialogs::setWarningHook({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The temporary folder, pointed elsewhere for one test and restored after.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString& path) : saved_(qgetenv("TMPDIR"))
    {
        // QDir::tempPath() looks at TMPDIR on Unix, so the change takes effect for code that asks
        // for the folder later.
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderAt() { qputenv("TMPDIR", saved_); }

private:
    QByteArray saved_;
};

TEST(TiffSave, NeedsNoRoomInTheTemporaryFolderAndLeavesNothingThere)
{
    QTemporaryDir target;
    QTemporaryDir emptyTemp;
    const QString path = QDir(target.path()).filePath("picture.tif");
    ASSERT_TRUE(RgbaFileIo::saveBytes(path, tiffOf(32, 24)));
    OvSourceImage image(path);
    ASSERT_TRUE(image.isValid());
    // A "folder" that cannot take a file (it is a file), and one that must
    // stay empty.
    const QString notAFolder = QDir(target.path()).filePath("file");
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    for (const QString& temp : {notAFolder, emptyTemp.path()}) {
        SCOPED_TRACE(temp.toStdString());
        TemporaryFolderAt at(temp);
        // Proves that the redirection works. Without it the save could use the usual folder, and
        // the checks below would mean nothing.
        ASSERT_EQ(QDir::tempPath(), QFileInfo(temp).canonicalFilePath());
        EXPECT_TRUE(image.save());
        EXPECT_TRUE(QDir(emptyTemp.path()).isEmpty());
    }
    // Two saves later the folder holds just the picture and the stand-alone file, so no temporary
    // file stayed beside the target either.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), (QStringList{"file", "picture.tif"}));
    QImage back;
    ASSERT_TRUE(RgbaFileIo::readTiff8(path, back));
    EXPECT_EQ(back.size(), QSize(32, 24));
    // The bottom right pixel of 32x24, the last one written, so a file cut short would show here.
    EXPECT_EQ(back.pixelColor(31, 23), QColor(0x40, 0x40, 0x40, 0x40));
}

}  // namespace
