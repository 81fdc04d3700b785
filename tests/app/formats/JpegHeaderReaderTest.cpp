/*
 * Builds small JPEG files byte by byte and checks what `readJpegHeader` makes of them: its result,
 * the orientation it finds and the notes it gives. The fixture's `read` writes the bytes to a
 * fresh file, runs the reader on it with `collectNote` as the sink, and gathers the outcome in a
 * `Read`. The notes pass through the global `g_notes` and the orientation comes from
 * `jpegImageInfo()`, so both are copied out before another read can replace them. Broken markers
 * give result 0, while faults inside the Exif block leave a note and still give 1.
 */
#include "formats/JpegHeaderReader.h"

#include "ExifJpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using namespace exifjpeg;

// Explicit lengths, since a zero byte would end a plain C string. The SOS length of 2 counts just
// its own two bytes, so the segment is empty.
const QByteArray kSoi("\xFF\xD8", 2);
const QByteArray kSos("\xFF\xDA\x00\x02", 4);

struct Read {
    int result;
    // 0 when the file gave no usable orientation.
    int orientation;
    // The reader's notes, one line each.
    std::string errors;
    // What it printed on the standard error stream: never anything, as
    // every image opened passes through the reader.
    std::string printed;
};

// The sink is handed the line and nothing else, so the notes have to gather in a global.
std::string g_notes;

void collectNote(const char* line)
{
    // The newline marks where a note ends, so an expected text ending in "\n" must match up to the
    // end of a note.
    g_notes += line;
    g_notes += '\n';
}

class JpegHeaderReaderTest : public ::testing::Test {
protected:
    Read read(const QByteArray& bytes)
    {
        // A new name for each read (f1.jpg, f2.jpg), so no test sees bytes left by an earlier one.
        const QString path = dir_.filePath(QStringLiteral("f%1.jpg").arg(++count_));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Closed before the reader opens the path; bytes still in the buffer would make the file
        // look cut short.
        file.close();
        g_notes.clear();
        // Must be paired with the Get below: the framework allows one capture of the stream at a
        // time.
        testing::internal::CaptureStderr();
        const int result = readJpegHeader(QFile::encodeName(path).constData(), collectNote);
        const std::string printed = testing::internal::GetCapturedStderr();
        return Read{result, jpegImageInfo().exifOrientation, g_notes, printed};
    }
    static QByteArray withExif(const QByteArray& tiff) { return kSoi + app1(tiff) + kSos; }

    QTemporaryDir dir_;
    int count_ = 0;
};

TEST_F(JpegHeaderReaderTest, OrientationInBothByteOrders)
{
    for (bool motorola : {true, false}) {
        const Read r = read(withExif(tiffBlock({{0x0112, 3, 1, shortValue(6, motorola)}}, motorola)));
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.orientation, 6);
        EXPECT_EQ(r.errors, "");
    }
}

TEST_F(JpegHeaderReaderTest, FileWithoutExifDoesNotInheritTheLastValue)
{
    // Puts a 6 in the reader's state first; without it the 0 expected below would prove nothing.
    ASSERT_EQ(read(withExif(tiffBlock({{0x0112, 3, 1, shortValue(6, true)}}, true))).orientation, 6);
    const Read r = read(kSoi + QByteArray("\xFF\xE0\x00\x04\x01\x02", 6) + kSos);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.orientation, 0);
}

TEST_F(JpegHeaderReaderTest, WalkFailures)
{
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Six FF bytes before the marker code are accepted and seven are refused, so these two files
    // sit on either side of the limit.
    const QByteArray sevenPads = kSoi + QByteArray(7, '\xFF') + QByteArray("\xDA\x00\x02", 3);
    const QByteArray sixPads = kSoi + QByteArray(6, '\xFF') + QByteArray("\xDA\x00\x02", 3);
    // Claims 64 bytes but ends after "Exif". The literal is split because E is a hex digit and
    // would otherwise join the escape before it.
    const QByteArray truncated = kSoi + QByteArray("\xFF\xE1\x00\x40" "Exif", 8);
    // A segment length counts its own two bytes, so the length of 1 below can't be valid. FF D9
    // ends the image before any scan has begun.
    struct Case {
        QByteArray bytes;
        int result;
        const char* message;
    } cases[] = {
        {png, 0, "Not JPEG"},
        {sevenPads, 0, "too many padding bytes\n"},
        {sixPads, 1, ""},
        {truncated, 0, "Error : Premature end of file?\n"},
        {kSoi, 0, "Error : invalid marker\n"},
        {kSoi + QByteArray("\xFF\xC0\x00\x01", 4), 0, "Error : invalid marker\n"},
        {kSoi + QByteArray("\xFF\xD9\x00\x02", 4), 0, "No image in jpeg!\n"},
    };
    for (const Case& c : cases) {
        const Read r = read(c.bytes);
        EXPECT_EQ(r.result, c.result) << c.message;
        // An empty message is found in any text, so the six-pad row puts no condition on the
        // notes.
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_EQ(r.printed, "") << c.message;
        EXPECT_EQ(r.orientation, 0);
    }
    // There is no file to write here, so the steps of `read` that clear the notes and capture the
    // stream are done by hand.
    g_notes.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(readJpegHeader(QFile::encodeName(dir_.filePath("missing.jpg")).constData(), collectNote), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(g_notes.find("can't open '"), std::string::npos);
    // Without a sink the notes are dropped, still not printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(readJpegHeader(QFile::encodeName(dir_.filePath("missing.jpg")).constData()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(JpegHeaderReaderTest, OrientationRules)
{
    // Entries are tag, format, count and value. Of several orientations the first is kept, and a
    // third brings a note. FFFFFFFF in signed format 9 reads as -1. 36000000 holds the character
    // "6", yet text is not taken as a number. A rational needs eight bytes, so its value is an
    // offset, here 4096, past the end of the block.
    struct Case {
        std::vector<Entry> entries;
        int orientation;
        const char* message;
    } cases[] = {
        {{{0x0112, 3, 1, shortValue(9, true)}}, 0, "Undefined rotation value 9"},
        {{{0x0112, 3, 1, shortValue(3, true)}, {0x0112, 3, 1, shortValue(5, true)}}, 3, ""},
        {{{0x0112, 3, 1, shortValue(3, true)}, {0x0112, 3, 1, shortValue(5, true)}, {0x0112, 3, 1, shortValue(7, true)}},
         3, "More than two orientation tags!"},
        {{{0x0112, 4, 1, 8}}, 8, ""},                             // unsigned 32-bit
        {{{0x0112, 9, 1, 0xFFFFFFFF}}, 0, "Undefined rotation value -1"},
        {{{0x0112, 2, 1, 0x36000000}}, 0, "Illegal format code 2"},
        {{{0x0112, 13, 1, 0}}, 0, "Illegal number format 13 for tag 0112"},
        {{{0x0112, 3, 70000, 0}}, 0, "Illegal number of components 70000 for tag 0112"},
        {{{0x0112, 5, 1, 0x00001000}}, 0, "Illegal value pointer for tag 0112"},
        {{{0x0112, 12, 0, 0}}, 0, ""},                            // zero-length double read in place
    };
    for (const Case& c : cases) {
        const Read r = read(withExif(tiffBlock(c.entries, true)));
        // A bad tag costs the orientation at most, never the read.
        EXPECT_EQ(r.result, 1) << c.message;
        EXPECT_EQ(r.orientation, c.orientation) << c.message;
        if (*c.message) {
            EXPECT_NE(r.errors.find(std::string("Nonfatal Error : ") + c.message), std::string::npos) << r.errors;
        }
    }
}

TEST_F(JpegHeaderReaderTest, RationalsWithZeroDenominatorGiveZero)
{
    // Orientation as an unsigned rational 6/0 stored right after the directory.
    QByteArray tail;
    put32(tail, 6, true);
    put32(tail, 0, true);
    // The offset just past the directory: 8 bytes of header, 2 of entry count, 12 for the one
    // entry and 4 for the next link make 26.
    const uint32_t at = 8 + 2 + 12 + 4;
    const Read r = read(withExif(tiffBlock({{0x0112, 5, 1, at}}, true, 0, tail)));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.orientation, 0);
    // The same layout with 13/2, which is 6.5 and comes out as 6. It shows that the 0 above is due
    // to the denominator and not to a wrong offset.
    QByteArray good;
    put32(good, 13, true);
    put32(good, 2, true);
    EXPECT_EQ(read(withExif(tiffBlock({{0x0112, 5, 1, at}}, true, 0, good))).orientation, 6);
}

TEST_F(JpegHeaderReaderTest, BadBlocksAndLinksNeverStopTheRead)
{
    QByteArray wrongOrder = tiffBlock({{0x0112, 3, 1, shortValue(6, true)}}, true);
    wrongOrder[0] = 'X';
    QByteArray wrongMagic = tiffBlock({}, true);
    // Byte 3 is the low byte of the big-endian magic number 42.
    wrongMagic[3] = 43;
    // The links of 5000 point far outside these small blocks. The directory of 0x30 entries claims
    // 48 where the block has already ended. The last block puts its first directory at 256, past
    // its own 8 bytes, and no note is asked for.
    struct Case {
        QByteArray tiff;
        const char* message;
    } cases[] = {
        {wrongOrder, "Invalid Exif alignment marker."},
        {wrongMagic, "Invalid Exif start (1)"},
        {tiffBlock({}, true, 8), "Maximum directory nesting exceeded (corrupt exif header)"},  // loops onto itself
        {tiffBlock({{0x8769, 4, 1, 5000}}, true), "Illegal exif or interop ofset directory link"},
        {tiffBlock({}, true, 5000), "Illegal subdirectory link"},
        {QByteArray("MM\x00\x2A\x00\x00\x00\x08\x00\x30", 10), "Illegally sized directory"},
        {QByteArray("MM\x00\x2A\x00\x00\x01\x00", 8), ""},
    };
    for (const Case& c : cases) {
        const Read r = read(withExif(c.tiff));
        EXPECT_EQ(r.result, 1) << c.message;
        EXPECT_EQ(r.orientation, 0);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
    // The length of 8 covers itself and six bytes, but "Exif" is followed by 1 where a zero
    // belongs.
    const QByteArray badHeader("\xFF\xE1\x00\x08" "Exif\x01\x00", 10);
    EXPECT_NE(read(kSoi + badHeader + kSos).errors.find("Incorrect Exif header"), std::string::npos);
}

TEST_F(JpegHeaderReaderTest, ManySelfLinksEndQuickly)
{
    // Every entry links back to the directory itself: without a limit the
    // walk would visit thousands to the fifth power of directories.
    std::vector<Entry> entries(2000, Entry{0x8769, 4, 1, 8});
    // The orientation comes after the 2000 links, so it is found only if the walk gives up on the
    // links and still goes on through the entries.
    entries.push_back({0x0112, 3, 1, shortValue(8, true)});
    const Read r = read(withExif(tiffBlock(entries, true)));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.orientation, 8);
}

}  // namespace
