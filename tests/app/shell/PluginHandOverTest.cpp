// The program's side of the hand-over, in-process: the test plays the
// plug-in, creating the shared memories and the command line, and checks
// what comes back at exit.
#include <gtest/gtest.h>

#include "files/HostLink.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "model/OvSourceImage.h"
#include "formats/RgbaFileIo.h"
#include "platform/SharedMemory.h"
#include "shell/PluginHandOver.h"

#include "FakePlugin.h"
#include "FlatPng.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace plugin_hand_over_test {

namespace {

// The images wrap the hand-over's buffers; they go before it does.
struct Opened {
    std::unique_ptr<OvSourceImage> source;
    std::unique_ptr<OvSourceImage> blend;
};

// Ownership passes to the unique_ptrs. The tests declare the hand-over before the Opened, so the
// reverse order of destruction frees the images while the buffers they wrap still exist. Keep that
// order when adding a test.
Opened take(PluginHandOver& handOver)
{
    return Opened{std::unique_ptr<OvSourceImage>(handOver.takeSourceImage()),
                  std::unique_ptr<OvSourceImage>(handOver.takeBlendImage())};
}

// Holds this process's address space to what it uses now and `more` bytes,
// for its lifetime.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 more)
    {
        ::getrlimit(RLIMIT_AS, &saved_);
        // The first field of statm is the total size of the process in pages, which is the figure
        // RLIMIT_AS is measured against. This ties the class to Linux.
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        // Copying the saved limits leaves the hard limit as it was. Only the soft one is lowered,
        // so an unprivileged process may raise it again in the destructor.
        rlimit held = saved_;
        // With 50000 pages of 4096 bytes in use and `more` at 160 MB, the limit becomes 204800000
        // + 167772160 = 372572160 bytes. Free space already inside mapped heap counts as used, so
        // small allocations can still succeed at the limit.
        held.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + more);
        ::setrlimit(RLIMIT_AS, &held);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};

TEST(PluginHandOverTest, EightBitRoundTripKeepsRgbaAndWritesOnlyOnApply)
{
    // Status 0 stands for Apply; 1 and 2 are exits that must leave the layer as it was.
    for (int status : {0, 1, 2}) {
        SCOPED_TRACE(status);
        FakePlugin plugin(3, 2, 8);
        plugin.fill(plugin.source, [](size_t i) { return (i % 4 + 1) * 10; });  // 10, 20, 30, 40 ...
        // A 3 x 2 image at four bytes per pixel has 24 bytes, so the values run from 0 to 161
        // without wrapping. They differ from byte to byte, and a shifted or reordered write would
        // show.
        plugin.fill(plugin.result, [](size_t i) { return i * 7; });
        const std::vector<unsigned char> layer = plugin.read(plugin.result);
        PluginHandOver handOver;
        handOver.readMapped(plugin.arguments());
        Opened images = take(handOver);
        ASSERT_TRUE(images.source && images.source->isValid());
        EXPECT_EQ(images.source->fileName(), QStringLiteral("Ebene 1 – ü"));
        // The raw bytes are checked as well as the QImage below: the first shows that the channels
        // stay in R, G, B, A order in memory, the second that the conversion for display reads
        // them in that order.
        const auto* pixels = static_cast<const unsigned char*>(images.source->view8().pixels);
        EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{10, 20, 30, 40}));
        EXPECT_EQ(images.source->fullImage().pixelColor(2, 1), QColor(10, 20, 30, 40));

        // Untouched, the layer comes back exactly; a changed cut-out only on Apply.
        ASSERT_TRUE(handOver.writeResultBack(status));
        EXPECT_EQ(plugin.read(plugin.result), layer);
        // Byte 3 is the alpha of the first pixel, 3 * 7 = 21 before this. The same hand-over is
        // then written back a second time, so the earlier call must not have used up the result.
        static_cast<unsigned char*>(images.blend->view8().pixels)[3] = 200;
        ASSERT_TRUE(handOver.writeResultBack(status));
        std::vector<unsigned char> expected = layer;
        if (status == 0)
            expected[3] = 200;
        EXPECT_EQ(plugin.read(plugin.result), expected);
    }
}

TEST(PluginHandOverTest, SixteenBitSwapsOnlyForAnotherByteOrderAndClampsWords)
{
    for (const QString& order : {QStringLiteral("little"), QStringLiteral("big")}) {
        SCOPED_TRACE(order.toStdString());
        // The host is taken to be little-endian: "little" means the words are stored as the host
        // holds them, "big" that both directions have to swap.
        const bool swap = order != QLatin1String("little");
        FakePlugin plugin(2, 2, 16, order);
        // The values lie on both sides of 32768, the top of the 16-bit range here, and at its
        // edge. Words such as 0x1234 and 0x0102 have two different bytes, so a missing or doubled
        // swap changes them.
        const quint16 words[] = {0, 1, 0x1234, 32768, 40000, 65535, 300, 0x0102};
        // The image has 2 x 2 x 4 = 16 words, so the eight values are used twice.
        auto stored = [&](size_t word) {
            const quint16 v = words[word % 8];
            return swap ? qbswap(v) : v;
        };
        // fill works byte by byte: i / 2 picks the word and i % 2 its low or high half. For
        // 0x1234, bytes 4 and 5 become 0x34, 0x12 in the "little" run and 0x12, 0x34 in the "big"
        // one.
        plugin.fill(plugin.source, [&](size_t i) { return (stored(i / 2) >> (8 * (i % 2))) & 0xff; });
        plugin.fill(plugin.result, [&](size_t i) { return (stored(i / 2) >> (8 * (i % 2))) & 0xff; });
        PluginHandOver handOver;
        handOver.readMapped(plugin.arguments());
        Opened images = take(handOver);
        ASSERT_TRUE(images.source && images.source->isValid());
        const auto* in = static_cast<const quint16*>(images.source->view16().pixels);
        for (int i = 0; i < 16; ++i) {
            const quint16 v = words[i % 8];
            // Clamping comes after the swap: 40000 and 65535 read as 32768, while 300 and 0x0102
            // pass unchanged. Done before it, a swapped small word such as 1, stored as 0x0100,
            // would be judged by the wrong value.
            EXPECT_EQ(in[i], v > 32768 ? 32768 : v) << i;
        }
        // Back in the layer's own byte order.
        auto* blend = static_cast<quint16*>(images.blend->view16().pixels);
        // Word 2 is the blue channel of the first pixel and held 0x1234. Word 3 is left alone, so
        // the two checks below cover one edited and one untouched word.
        blend[2] = 0x0a0b;
        ASSERT_TRUE(handOver.writeResultBack(0));
        const std::vector<unsigned char> back = plugin.read(plugin.result);
        quint16 word2;
        // Word 2 starts at byte 4. memcpy reads it out of the byte vector without relying on
        // alignment or on a cast between types.
        std::memcpy(&word2, back.data() + 4, 2);
        EXPECT_EQ(word2, swap ? qbswap(quint16(0x0a0b)) : quint16(0x0a0b));
        quint16 word3;
        std::memcpy(&word3, back.data() + 6, 2);
        EXPECT_EQ(word3, swap ? qbswap(quint16(32768)) : quint16(32768));
    }
}

TEST(PluginHandOverTest, BadArgumentsAreRefusedWithoutTouchingTheMemories)
{
    FakePlugin plugin(4, 3, 8);
    // One row shorter than `plugin`: 4 x 2 x 4 = 32 bytes instead of 48. Its memory is valid in
    // itself and can be refused for its size alone.
    FakePlugin small(4, 2, 8);
    plugin.fill(plugin.result, [](size_t i) { return i; });
    const std::vector<unsigned char> layer = plugin.read(plugin.result);
    // A descriptor number far above the ones the test opens, and not open.
    int closed = 900;
    // F_GETFD returns -1 for a number that is not open, so the loop stops at the first free one
    // from 900 up. Without it a descriptor inherited from the test runner could turn the row into
    // a different case.
    while (::fcntl(closed, F_GETFD) != -1)
        ++closed;
    const QString closedHandle = QString::fromStdString(SharedMemory::handleText(closed));
    struct Row {
        // Indexes 2 and 3 are the result and source handles, 4 and 5 the image's dimensions, 6 the
        // depth. Each row spoils one argument of an otherwise good command line, so the refusal
        // can be put down to that one.
        int index;  // argument replaced; -1 drops the last one
        QString value;
    };
    const Row rows[] = {
        {-1, {}},           {2, "xyz"},        {3, closedHandle}, {2, closedHandle}, {4, "0"},
        {5, "-3"},          {4, "4.5"},        {6, "12"},         {6, "32"},         {3, "small"},
        {3, "same"},  // the result handle twice
        {4, "65536"},       // size no longer matches
        {1, "--xmlfd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value.toStdString());
        // A fresh list for each row, so that one row's bad value does not carry over into the
        // next.
        QStringList arguments = plugin.arguments();
        if (row.index < 0)
            arguments.removeLast();
        else
            arguments[row.index] = row.value == QLatin1String("small")  ? plugin.give(small.source)
                                   : row.value == QLatin1String("same") ? arguments.at(2)
                                                                         : row.value;
        {
            // The inner block ends the hand-over before closeGiven runs, so the descriptors are
            // dealt with only after it has finished with them.
            PluginHandOver handOver;
            EXPECT_THROW(handOver.readMapped(arguments), HandOverError);
            EXPECT_FALSE(handOver.isRead());
            EXPECT_EQ(handOver.takeSourceImage(), nullptr);
            // With nothing read there is nothing to write, and that counts as success even for
            // status 0. The layer check after the block shows that no byte was changed on the way.
            EXPECT_TRUE(handOver.writeResultBack(0));
        }
        plugin.closeGiven();
        EXPECT_EQ(plugin.read(plugin.result), layer);
    }
}

TEST(PluginHandOverTest, PlugInPixelsNeedRowsThatHoldTheWidth)
{
    std::vector<quint16> buffer(64 * 4, 0);
    struct Row {
        bool sixteen;
        int width;
        int rowBytes;
        bool valid;
    };
    // A row needs width * 4 bytes at 8 bits and width * 8 at 16: for width 4 that is 16 and 32.
    // Longer rows are padding and allowed, but 33 is refused although it is long enough, since an
    // odd stride would put the second row's words on odd addresses. In the last row 0x40000000 * 8
    // is 2^33, which is 0 in 32 bits, so the check has to be done in a wider type.
    const Row rows[] = {
        {false, 4, 16, true}, {false, 4, 15, false}, {false, 4, 32, true}, {false, 0, 16, false},
        {true, 4, 32, true},  {true, 4, 31, false},  {true, 4, 33, false},  {true, 4, 16, false},
        {true, 0x40000000, 8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rowBytes);
        const PixelView view{row.width, 2, buffer.data(), row.rowBytes};
        std::unique_ptr<OvSourceImage> image(row.sixteen ? OvSourceImage::fromPlugInPixels16(view, "x")
                                                         : OvSourceImage::fromPlugInPixels8(view, "x"));
        // A refused view still gives an object, one whose isValid() is false, so callers must ask
        // before they use the pixels.
        EXPECT_EQ(image->isValid(), row.valid);
    }
}

TEST(PluginHandOverTest, MemoryThatIsNoUnlinkedObjectOrWrapsTheSizeIsRefused)
{
    // A named file on disk of exactly the image's size.
    QTemporaryDir folder;
    FakePlugin plugin(4, 3, 8);
    QFile named(folder.filePath("layer.raw"));
    ASSERT_TRUE(named.open(QIODevice::ReadWrite));
    // 4 x 3 x 4 = 48 bytes, the same as the plug-in's own memories. A check on size alone would
    // let this file through.
    ASSERT_TRUE(named.resize(qint64(plugin.bytes)));
    QStringList arguments = plugin.arguments();
    // The duplicate has its own number, so closing it leaves the QFile's descriptor open. Listing
    // it in `given` puts it among those that closeGiven deals with.
    const int namedFd = ::dup(named.handle());
    plugin.given.push_back(namedFd);
    arguments[3] = QString::fromStdString(SharedMemory::handleText(namedFd));
    {
        PluginHandOver handOver;
        EXPECT_THROW(handOver.readMapped(arguments), HandOverError);
        EXPECT_FALSE(handOver.isRead());
    }
    plugin.closeGiven();

    // 8 x 1073807362 x 2147352580 is 2^64 + 64: wrapped, it matches 64-byte
    // memories.
    FakePlugin small(8, 1, 16);
    // 8 x 1 pixels with four 16-bit channels make the 64-byte memories. Both replacement numbers
    // fit a signed 32-bit int, so parsing them succeeds and the refusal has to come from the
    // multiplication.
    arguments = small.arguments();
    arguments[4] = QStringLiteral("1073807362");
    arguments[5] = QStringLiteral("2147352580");
    PluginHandOver handOver;
    EXPECT_THROW(handOver.readMapped(arguments), HandOverError);
    EXPECT_FALSE(handOver.isRead());
}

TEST(PluginHandOverTest, ResultMemoryResizedDuringTheRunIsNotWritten)
{
    struct Row {
        int depth;
        qint64 newBytes;  // the result memory's size at exit
    };
    // At 4 x 3 the memory has 48 bytes at 8 bits and 96 at 16, so the rows cover two that shrink,
    // one that grows and one that is emptied.
    const Row rows[] = {{8, 16}, {16, 40}, {8, 200}, {16, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.newBytes);
        FakePlugin plugin(4, 3, row.depth);
        plugin.fill(plugin.result, [](size_t i) { return i * 3; });
        PluginHandOver handOver;
        handOver.readMapped(plugin.arguments());
        Opened images = take(handOver);
        // The size changes after it was accepted in readMapped. Touching mapped pages that lie
        // wholly past the new end would raise SIGBUS, so the size must be looked at again at exit
        // and not taken from the start of the run.
        ASSERT_EQ(::ftruncate(plugin.result.handle(), row.newBytes), 0);
        EXPECT_FALSE(handOver.writeResultBack(0));
        // What is left of the memory is as the plug-in left it.
        const size_t kept = std::min(size_t(row.newBytes), plugin.bytes);
        // A mapping cannot have length 0, so the emptied memory is mapped with 1. The loop then
        // runs zero times and never touches that byte.
        SharedMemoryView view(plugin.result, kept ? kept : 1);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(view.data()[i], static_cast<unsigned char>(i * 3)) << i;
    }
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// of its own, removed when the object goes.
class ControlFileHandOverTest : public ::testing::Test {
protected:
    // Returns the full path. The QFile is closed on return, so the text is on disk before a
    // hand-over opens it.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }
    QTemporaryDir folder;
};

TEST_F(ControlFileHandOverTest, GreyInputBecomesRgbaAndApplyWritesAnRgbaPng)
{
    QImage grey(5, 4, QImage::Format_Grayscale16);
    grey.fill(QColor(90, 90, 90));
    ASSERT_TRUE(grey.save(folder.filePath("in.png"), "PNG"));
    // "out/../cut.png" comes out as cut.png in the control file's folder, although no folder "out"
    // exists: the path has to be tidied as text before it is used.
    const QString control =
        write("job.qovx", R"(<job><in id="imageIn" src="in.png"/><out id="imageOut" src="out/../cut.png"/></job>)");
    const QString output = folder.filePath("cut.png");

    // Status 0 comes last because it creates the file. Run earlier, it would make the check that 1
    // and 2 write nothing fail.
    for (int status : {1, 2, 0}) {
        SCOPED_TRACE(status);
        PluginHandOver handOver;
        handOver.readControlFile(control);
        Opened images = take(handOver);
        ASSERT_TRUE(images.source && images.source->isValid());
        EXPECT_EQ(images.source->fileName(), folder.filePath("in.png"));
        EXPECT_EQ(images.blend->fileName(), output);
        EXPECT_EQ(images.source->masterKind(), int(OvSourceImage::Master8));
        EXPECT_EQ(images.source->fullImage().pixelColor(4, 3), QColor(90, 90, 90, 255));
        static_cast<unsigned char*>(images.blend->view8().pixels)[3] = 128;
        ASSERT_TRUE(handOver.writeResultBack(status));
        EXPECT_EQ(QFile::exists(output), status == 0);
    }
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImage back;
    ASSERT_TRUE(RgbaFileIo::readPng8(file.readAll(), back));  // 8-bit RGBA only
    EXPECT_EQ(back.size(), QSize(5, 4));
    // Only the alpha set in the loop differs: 128 on the first pixel, and 255, the value given to
    // grey input without alpha, on its neighbour.
    EXPECT_EQ(back.pixelColor(0, 0), QColor(90, 90, 90, 128));
    EXPECT_EQ(back.pixelColor(1, 0), QColor(90, 90, 90, 255));
}

TEST_F(ControlFileHandOverTest, BrokenControlFilesEndTheHandOver)
{
    // A good input image, so that the row with the output in /tmp can fail on its output path
    // alone.
    QImage(2, 2, QImage::Format_RGB32).save(folder.filePath("in.png"));
    setCurrentHostLink(nullptr);
    const QString rows[] = {
        write("malformed.qovx", R"(<job><in id="imageIn" src="in.png"></job>)"),
        folder.filePath("missing.qovx"),
        write("noimage.qovx", R"(<job><in id="imageIn" src="nothing.png"/></job>)"),
        write("outside.qovx", R"(<job><in id="imageIn" src="in.png"/><o id="imageOut" src="/tmp/cut.png"/></job>)"),
        write("fifo.qovx", R"(<job><in id="imageIn" src="pipe.png"/><o id="imageOut" src="cut.png"/></job>)"),
        write("folder.qovx", R"(<job><in id="imageIn" src="."/><o id="imageOut" src="cut.png"/></job>)"),
    };
    // Reading a FIFO would block until someone writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe.png")).constData(), 0600), 0);
    // The refusals differ in kind (bad XML, no control file, no input, an output outside the
    // folder, an input that is no regular file), but they end in the same state: an exception,
    // nothing read, and an exit that has nothing to write.
    for (const QString& control : rows) {
        SCOPED_TRACE(control.toStdString());
        PluginHandOver handOver;
        EXPECT_THROW(handOver.readControlFile(control), std::runtime_error);
        EXPECT_FALSE(handOver.isRead());
        EXPECT_TRUE(handOver.writeResultBack(0));
    }
}

// A src whose text stays in the folder but which passes through a link to
// somewhere else: the files it leads to are neither read nor written.
TEST_F(ControlFileHandOverTest, LinksOutOfTheFolderAreRefused)
{
    QTemporaryDir elsewhere;
    QImage(2, 2, QImage::Format_RGB32).save(folder.filePath("in.png"));
    QImage(3, 3, QImage::Format_RGB32).save(elsewhere.filePath("their.png"));
    QFile victim(elsewhere.filePath("victim.txt"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    // The first argument of QFile::link is the target, the second the name of the link. "sub"
    // makes a whole folder reachable, "their-link.png" one existing file.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath("sub")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("their.png"), folder.filePath("their-link.png")));
    // The target does not exist yet. Opening the link for writing would create it elsewhere, so a
    // check that resolves only existing files would miss this case.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("new.png"), folder.filePath("dangling.png")));
    const QString rows[] = {
        write("existing.qovx", R"(<job><in id="imageIn" src="in.png"/><o id="imageOut" src="sub/victim.txt"/></job>)"),
        write("new.qovx", R"(<job><in id="imageIn" src="in.png"/><o id="imageOut" src="sub/new.png"/></job>)"),
        write("dangling.qovx", R"(<job><in id="imageIn" src="in.png"/><o id="imageOut" src="dangling.png"/></job>)"),
        write("input.qovx", R"(<job><in id="imageIn" src="their-link.png"/><o id="imageOut" src="cut.png"/></job>)"),
        write("linkedinput.qovx", R"(<job><in id="imageIn" src="sub/their.png"/><o id="imageOut" src="cut.png"/></job>)"),
    };
    for (const QString& control : rows) {
        SCOPED_TRACE(control.toStdString());
        PluginHandOver handOver;
        try {
            handOver.readControlFile(control);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // The text is checked because other failures also arrive as std::runtime_error; a row
            // that failed for a different reason would otherwise pass.
            EXPECT_NE(std::string(e.what()).find("outside its folder"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(handOver.isRead());
        EXPECT_TRUE(handOver.writeResultBack(0));
    }
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
    // The two files are victim.txt and their.png. A third would mean that new.png had been created
    // through "sub" or the dangling link.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).size(), 2);
}

// Links that stay inside the folder are followed; a link made outward
// during the run stops the write at exit.
TEST_F(ControlFileHandOverTest, LinksWithinTheFolderAreFollowed)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("data"));
    QImage(4, 3, QImage::Format_RGB32).save(folder.filePath("data/in.png"));
    ASSERT_TRUE(QFile::link(folder.filePath("data/in.png"), folder.filePath("in.png")));
    // This link dangles too, but its target lies inside the folder, so it is accepted and the
    // write creates data/cut.png.
    ASSERT_TRUE(QFile::link(folder.filePath("data/cut.png"), folder.filePath("cut.png")));
    const QString control =
        write("job.qovx", R"(<job><in id="imageIn" src="in.png"/><o id="imageOut" src="cut.png"/></job>)");
    {
        PluginHandOver handOver;
        handOver.readControlFile(control);
        Opened images = take(handOver);
        EXPECT_EQ(images.source->fullImage().size(), QSize(4, 3));
        ASSERT_TRUE(handOver.writeResultBack(0));
        // Had the write replaced the link by a file instead of following it, data/cut.png would
        // not exist.
        EXPECT_TRUE(QFileInfo(folder.filePath("data/cut.png")).isFile());
    }
    QTemporaryDir elsewhere;
    PluginHandOver handOver;
    handOver.readControlFile(control);
    Opened images = take(handOver);
    // remove takes away the link, not the file it points to. The path was good when the control
    // file was read and leads outside now, so the check made then is not enough and has to be
    // repeated at the write.
    ASSERT_TRUE(QFile::remove(folder.filePath("cut.png")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("cut.png"), folder.filePath("cut.png")));
    EXPECT_FALSE(handOver.writeResultBack(0));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath("cut.png")));
}

// An input decoded as File > Open decodes: a small file declaring more
// pixels than an image may have is refused from its header, and one that
// does not fit in memory ends the hand-over too; a control file that does
// not parse is named.
TEST_F(ControlFileHandOverTest, InputsThatCannotBeTakenNameWhatFailed)
{
    QFile huge(folder.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(flatGreyPng(65535, 65535, 1));
    huge.close();
    // Keeps the file under 1 MB, so that its size cannot be the reason for the refusal: the 65535
    // x 65535 pixels exist only as a claim in the header.
    ASSERT_LT(huge.size(), 1 << 20);
    // Written ahead of the table because the path is needed twice there, as the file to read and
    // as part of the expected message.
    const QString malformed = write("malformed.qovx", R"(<job><in id="imageIn" src="huge.png"></job>)");
    const struct {
        QString control;
        std::string says;
    } rows[] = {
        {write("huge.qovx", R"(<job><in id="imageIn" src="huge.png"/><o id="imageOut" src="cut.png"/></job>)"),
         "65535 x 65535 pixels"},
        {malformed, "malformed XML control file: " + malformed.toStdString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control.toStdString());
        PluginHandOver handOver;
        try {
            handOver.readControlFile(row.control);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
        }
        EXPECT_FALSE(handOver.isRead());
    }
}

// A refusal for size names the rule that refused: the memory rule (the
// physical memory set to 64 MB, so a quarter is 16 MB), or a file larger
// than its image needs, which is refused before it is read.
TEST_F(ControlFileHandOverTest, InputsRefusedForTheirSizeNameTheRule)
{
    QFile grey(folder.filePath("grey.png"));
    ASSERT_TRUE(grey.open(QIODevice::WriteOnly));
    grey.write(flatGreyPng(2000, 2000, 8));
    grey.close();
    // A 4 x 4 PNG carrying a private chunk of 17 MB before its end.
    QByteArray small = flatGreyPng(4, 4, 8);
    // Chunk type and data sit in one array because a PNG checksum covers both, while the length
    // field counts the data alone; hence the size() - 4 below.
    QByteArray padding = QByteArray("prVt") + QByteArray(17 << 20, '\0');
    QByteArray chunk;
    // PNG numbers are stored high byte first. 17 << 20 is 0x01100000, so the loop appends 01 10 00
    // 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(((padding.size() - 4) >> shift) & 0xFF));
    chunk += padding;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(padding.constData()), uInt(padding.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xFF));
    // The closing IEND chunk has no data and takes 12 bytes: length, type and checksum at 4 each.
    // Inserting ahead of it keeps the file a well-formed PNG.
    small.insert(small.size() - 12, chunk);
    write("padded.png", small);
    const struct {
        QString control;
        std::string says;
    } rows[] = {
        {write("grey.qovx", R"(<job><in id="imageIn" src="grey.png"/><o id="imageOut" src="cut.png"/></job>)"),
         "2000 x 2000 pixels and would need 62 MB of memory, more than a quarter of the 64 MB this computer has"},
        {write("padded.qovx", R"(<job><in id="imageIn" src="padded.png"/><o id="imageOut" src="cut.png"/></job>)"),
         "bytes, more than a 4 x 4 image needs"},
    };
    // Set once the files are written and put back after the loop. The loop uses EXPECT and no
    // ASSERT, so a failed check does not leave the function with the 64 MB still in force for
    // later tests.
    imagememorybudgettesting::setPhysicalMemory(qint64(64) << 20);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control.toStdString());
        PluginHandOver handOver;
        // Stays empty if nothing is thrown, and the search for the expected text then fails, so a
        // file that is wrongly accepted is reported too.
        std::string failure;
        try {
            handOver.readControlFile(row.control);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        EXPECT_NE(failure.find(row.says), std::string::npos) << failure;
        EXPECT_EQ(failure.find("500000000"), std::string::npos) << failure;
        EXPECT_FALSE(handOver.isRead());
    }
    imagememorybudgettesting::setPhysicalMemory(0);
}

// 8000 x 8000 grey pixels decode into 64 MB, and need 256 MB as RGBA: with
// the address space held to 160 MB more than the test uses, the RGBA copy
// cannot be made, and the hand-over says so instead of starting empty.
TEST_F(ControlFileHandOverTest, InputThatDoesNotFitInMemoryEndsTheHandOver)
{
    QFile grey(folder.filePath("grey.png"));
    ASSERT_TRUE(grey.open(QIODevice::WriteOnly));
    grey.write(flatGreyPng(8000, 8000, 8));
    grey.close();
    const QString control =
        write("grey.qovx", R"(<job><in id="imageIn" src="grey.png"/><o id="imageOut" src="cut.png"/></job>)");
    // Declared outside the limited block, so its state can be checked once memory is free to use
    // again.
    PluginHandOver handOver;
    std::string failure;
    {
        // The block ends before the checks, because the test framework needs memory of its own to
        // report a failure.
        AddressSpaceLimit limit(qint64(160) << 20);
        try {
            handOver.readControlFile(control);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    }
    EXPECT_NE(failure.find("does not fit in memory"), std::string::npos) << failure;
    EXPECT_FALSE(handOver.isRead());
    EXPECT_TRUE(handOver.writeResultBack(0));
}

}  // namespace

}  // namespace plugin_hand_over_test
