// An ICNS is taken only when its header and its table of contents describe
// the blocks it holds: the toolkit's reader goes by the table and sizes an
// icon from a length the walk never checked.
#include <gtest/gtest.h>

#include "formats/ContainerImageCheck.h"
#include "formats/ToolkitImageReader.h"

#include "EncodedImage.h"
#include "HostileImages.h"

#include <QImage>
#include <QtEndian>

namespace containerimagechecktest {

// Writes big-endian, the byte order of ICNS lengths, over four bytes in place. The array must
// already reach `at + 4`: nothing here makes it grow.
void put32(QByteArray& bytes, int at, quint32 value)
{
    qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data() + at));
}

// The length field counts the block's own eight header bytes, so a body of 8 bytes is written with
// length 16. `type` must hold at least four characters, as exactly four are read from it.
QByteArray block(const char* type, const QByteArray& body)
{
    QByteArray out(type, 4);
    out += QByteArray(4, '\0');
    put32(out, 4, quint32(8 + body.size()));
    return out + body;
}

// An ICNS of the given blocks, its header's length the file's.
QByteArray icns(const QByteArray& blocks)
{
    // The length stays zero until the blocks are joined, because it counts the whole file, these
    // eight bytes included.
    QByteArray out = QByteArray("icns", 4) + QByteArray(4, '\0') + blocks;
    put32(out, 4, quint32(out.size()));
    return out;
}

QByteArray pngBlock()
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgb(30, 140, 90));
    return block("icp4", encodedImage(picture, "PNG"));
}

// A table naming `types` with `lengths`.
QByteArray toc(const QList<QPair<QByteArray, quint32>>& entries)
{
    // An entry takes eight bytes, type then length, so a table of one entry is a block of 16
    // bytes. The lengths go in as given, which lets a test name a false one.
    QByteArray body;
    for (const auto& entry : entries) {
        QByteArray length(4, '\0');
        put32(length, 0, entry.second);
        body += entry.first + length;
    }
    return block("TOC ", body);
}

// Gives the verdict alone; the bytes that `prepare` hands on are dropped.
ContainerImageCheck::Verdict check(const QByteArray& bytes)
{
    QByteArray out;
    return ContainerImageCheck::prepare(bytes, "icns", out);
}

TEST(ContainerImageCheckTest, AnIcnsWhoseHeaderOrTableDoesNotDescribeItsBlocksIsRefused)
{
    const QByteArray member = pngBlock();
    // A block's full length, header included, which is what a table entry has to state for its
    // block to match.
    const quint32 memberLength = quint32(member.size());
    QByteArray shortHeader = icns(member);
    // The header is overwritten after `icns` has set it right, so the length is the sole thing
    // wrong with this file.
    put32(shortHeader, 4, 0);
    QByteArray longHeader = icns(member);
    // States eight bytes more than the file holds, room for one more block header that isn't
    // there.
    put32(longHeader, 4, quint32(longHeader.size() + 8));
    const struct {
        const char* name;
        QByteArray bytes;
        ContainerImageCheck::Verdict verdict;
    } cases[] = {
        {"one PNG block", icns(member), ContainerImageCheck::Sound},
        {"a table, then the block it names", icns(toc({{"icp4", memberLength}}) + member),
         ContainerImageCheck::Sound},
        {"the 25 bytes: header length 0, a table of 10 bytes", hostileimages::icnsOfShortToc(),
         ContainerImageCheck::Unreadable},
        {"header length 0", shortHeader, ContainerImageCheck::Unreadable},
        {"header length past the file", longHeader, ContainerImageCheck::Unreadable},
        {"bytes after the last block", icns(member + QByteArray("abcd", 4)), ContainerImageCheck::Unreadable},
        {"a table naming another length", icns(toc({{"icp4", memberLength + 8}}) + member),
         ContainerImageCheck::Unreadable},
        {"a table naming another type", icns(toc({{"ic07", memberLength}}) + member),
         ContainerImageCheck::Unreadable},
        {"a table naming fewer blocks", icns(toc({{"icp4", memberLength}}) + member + member),
         ContainerImageCheck::Unreadable},
        {"a table after a block", icns(member + toc({{"icp4", memberLength}})), ContainerImageCheck::Unreadable},
    };
    // EXPECT rather than ASSERT, so one wrong verdict doesn't hide the cases after it.
    for (const auto& c : cases)
        EXPECT_EQ(check(c.bytes), c.verdict) << c.name;
}

TEST(ContainerImageCheckTest, TheToolkitsOwnIcnsPassesAndTheShortTableIsRefusedBeforeDecoding)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 60, 20));
    const QByteArray written = encodedImage(picture, "ICNS");
    // Stops here when the toolkit wrote nothing, since the checks below need a real file to judge.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(check(written), ContainerImageCheck::Sound);
    QImage out;
    // The same bytes go through the full read as well, showing that a file the check accepts still
    // decodes at its own size.
    EXPECT_EQ(ToolkitImageReader::read(written, QByteArray(), out), ToolkitImageReader::Decoded);
    EXPECT_EQ(out.size(), QSize(32, 32));
    // The toolkit made a 16384 x 16384 image of it (3.3 GB).
    EXPECT_EQ(ToolkitImageReader::read(hostileimages::icnsOfShortToc(), QByteArray(), out),
              ToolkitImageReader::Unreadable);
}

}  // namespace containerimagechecktest
