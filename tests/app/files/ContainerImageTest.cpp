// Images inside other files and files without a signature: a PNG inside an
// icon or a drawing passes the checks a PNG file passes before it is
// decoded, and a drawing never makes the program read another file; a TGA opens
// with its own pixels whether or not it has an ID field or the version 2
// footer; a TIFF that lost the values its directory points to is refused.
#include "formats/ContainerImageCheck.h"
#include "formats/ContainerImageCheckTesting.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/ToolkitImageReader.h"
#include "formats/RgbaFileIo.h"
#include "model/OvSourceImage.h"

#include "ContainerImages.h"
#include "EncodedImage.h"
#include "HostileImages.h"
#include "ImageBombs.h"
#include "ImageFileFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>

// Named: the area's files are built as one unit.
namespace containerimagetest {

using namespace containerimages;

QRgb colourAt(int x, int y)
{
    return qRgb(x * 9, y * 13, (x * y) & 255);
}

QImage colourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourAt(x, y));
    return image;
}

QByteArray pngOf(const QImage& image)
{
    return encodedImage(image, "PNG");
}

// Pixels of `image` that differ from colourAt (alpha opaque).
int wrongPixels(const QImage& image)
{
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != (colourAt(x, y) | 0xFF000000u))
                ++wrong;
    return wrong;
}

// A 10 x 10 drawing whose one image element names `reference`.
QByteArray drawingWithImage(const QByteArray& reference)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
           "height=\"10\"><image width=\"10\" height=\"10\" xlink:href=\"" +
           reference + "\"/></svg>";
}

QByteArray inlinePng(const QByteArray& png)
{
    return "data:image/png;base64," + png.toBase64();
}

class ContainerImageTest : public ImageFileFixture {
protected:
    // Opens the bytes as a file of that name: refused, with one "could not
    // open" box.
    void expectRefused(const char* name, const QByteArray& bytes)
    {
        warnings_.clear();
        OvSourceImage image(write(name, bytes));
        EXPECT_FALSE(image.isValid());
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
    }
};

TEST_F(ContainerImageTest, IconsHoldingAPngWithAHugeChunkAreRefusedBeforeDecoding)
{
    using imagebombs::textChunkPng;
    // 70 to 80 bytes each; the text chunk claims 2 GB.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.ico", icoHolding(textChunkPng("tEXt"))},
        {"ztext.ico", icoHolding(textChunkPng("zTXt"))},
        {"itext.cur", icoHolding(textChunkPng("iTXt"), 0, 0, 2)},
        {"text.icns", icnsHolding(textChunkPng("tEXt"))},
        {"ztext.icns", icnsHolding(textChunkPng("zTXt"), "icp6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 100);
        warnings_.clear();
        const qint64 before = peakResident();
        QImage decoded;
        EXPECT_EQ(ToolkitImageReader::read(c.bytes, QByteArray(), decoded), ToolkitImageReader::Unreadable);
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_LT(peakResident() - before, 64 * kMegabyte);
        EXPECT_FALSE(image.isValid());
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
    }
}

// The icon's directory names 256 x 256; the member declares far more.
TEST_F(ContainerImageTest, AnIconMemberOverTheCapIsRefusedWithItsOwnSize)
{
    const QByteArray icon = icoHolding(imagebombs::shortPng(65535, 65535, 8));
    QImage decoded;
    ImageTooLarge refusal{0, 0};
    EXPECT_EQ(ToolkitImageReader::read(icon, QByteArray(), decoded, &refusal), ToolkitImageReader::TooLarge);
    EXPECT_EQ(refusal.width, 65535);
    EXPECT_EQ(refusal.height, 65535);
    EXPECT_EQ(refusal.limit, MaxImagePixels);
    OvSourceImage image(write("big.ico", icon));
    EXPECT_FALSE(image.isValid());
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].contains(QStringLiteral("65535 x 65535 pixels"))) << warnings_[0].toStdString();
    // Sides whose product passes 2^63.
    EXPECT_EQ(ToolkitImageReader::read(icoHolding(imagebombs::shortPng(0xFFFFFFFFu, 0xFFFFFFFFu, 8)), QByteArray(),
                                       decoded),
              ToolkitImageReader::TooLarge);
    // A BMP member whose header declares 20000 x 20000 over 64 bytes of rows.
    EXPECT_EQ(ToolkitImageReader::read(icoHolding(iconBmp(20000, 20000, 64)), QByteArray(), decoded),
              ToolkitImageReader::Unreadable);
    // A member claiming more bytes than the file holds.
    QByteArray claims = icoHolding(pngOf(colourImage(16, 16)), 16, 16);
    claims[17] = char(0x7F);
    EXPECT_EQ(ToolkitImageReader::read(claims, QByteArray(), decoded), ToolkitImageReader::Unreadable);
}

TEST_F(ContainerImageTest, SoundIconsStillOpenWithTheirPixels)
{
    const QImage picture = colourImage(24, 16);
    // A 32-bit BMP member as icons hold it: rows bottom up, B, G, R, A,
    // then the mask's rows (all shown).
    QByteArray bmp;
    {
        bmp = iconBmp(24, 16, 0);
        for (int y = 15; y >= 0; --y)
            for (int x = 0; x < 24; ++x) {
                const QRgb p = colourAt(x, y);
                bmp.append(char(qBlue(p)));
                bmp.append(char(qGreen(p)));
                bmp.append(char(qRed(p)));
                bmp.append(char(0xFF));
            }
        bmp.append(QByteArray(16 * 4, '\0'));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"png.ico", icoHolding(pngOf(picture), 24, 16)},
        {"bmp.ico", icoHolding(bmp, 24, 16)},
        {"png.icns", icnsHolding(pngOf(picture), "ic07")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        ASSERT_EQ(image.fullImage().size(), QSize(24, 16));
        EXPECT_EQ(wrongPixels(image.fullImage()), 0);
    }
}

TEST_F(ContainerImageTest, DrawingsHoldingABombOrNamingAFileAreRefusedBeforeParsing)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = write("red.png", pngOf(red));
    const QByteArray bomb = drawingWithImage(inlinePng(imagebombs::textChunkPng("tEXt")));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* size;  // what a refusal as too large names; null: unreadable
    } cases[] = {
        {"bomb.svg", bomb, nullptr},
        {"bomb.svgz", hostileimages::gzipMember(bomb), nullptr},
        {"huge.svg", drawingWithImage(inlinePng(imagebombs::shortPng(65535, 65535, 8))), "65535 x 65535"},
        // The toolkit would read the file the drawing names.
        {"path.svg", drawingWithImage(QFile::encodeName(picture)), nullptr},
        {"entity.svg",
         "<!DOCTYPE svg [<!ENTITY p \"" + QFile::encodeName(picture) + "\">]>" + drawingWithImage("&p;"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        const qint64 before = peakResident();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_LT(peakResident() - before, 64 * kMegabyte);
        EXPECT_FALSE(image.isValid());
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
        EXPECT_EQ(warnings_[0].contains(QStringLiteral("million pixels")), c.size != nullptr);
        if (c.size) {
            EXPECT_TRUE(warnings_[0].contains(QString::fromLatin1(c.size))) << warnings_[0].toStdString();
        }
    }
    // A drawing with a sound inline picture still opens with it.
    warnings_.clear();
    OvSourceImage image(write("inline.svg", drawingWithImage(inlinePng(pngOf(red)))));
    ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
    EXPECT_EQ(image.fullImage().pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(ContainerImageTest, TgaFilesOpenWithTheirPixels)
{
    const QImage picture = colourImage(20, 12);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // Taken for an icon by its content alone.
        {"plain.tga", tga(picture, QByteArray(), false)},
        // Not recognised at all by its content.
        {"id.tga", tga(picture, "made by hand", false)},
        // Recognised, but the toolkit's reader starts the pixels late.
        {"id-footer.TGA", tga(picture, "made by hand", true)},
        {"footer.tga", tga(picture, QByteArray(), true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        ASSERT_EQ(image.fullImage().size(), QSize(20, 12));
        EXPECT_EQ(wrongPixels(image.fullImage()), 0);
    }
}

TEST_F(ContainerImageTest, TgaFilesWithoutAllTheirPixelsOrOverTheCapAreRefused)
{
    const QByteArray whole = tga(colourImage(20, 12), "id", true);
    QByteArray huge = tga(colourImage(1, 1), QByteArray(), false);
    huge[12] = char(0x30);  // 30000 x 30000
    huge[13] = char(0x75);
    huge[14] = char(0x30);
    huge[15] = char(0x75);
    const struct {
        const char* name;
        QByteArray bytes;
        bool tooLarge;
    } cases[] = {
        {"cut.tga", whole.left(whole.size() / 2), false},
        {"cut-footer.tga", whole.left(18 + 2 + 20 * 12 * 3 - 30) + whole.right(26), false},
        {"huge.tga", huge, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_FALSE(image.isValid());
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
        EXPECT_EQ(warnings_[0].contains(QStringLiteral("30000 x 30000")), c.tooLarge);
    }
}

TEST_F(ContainerImageTest, ATiffThatLostItsColourMapIsRefused)
{
    const QByteArray whole = paletteTiff(120, 80);
    {
        OvSourceImage image(write("palette.tif", whole));
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        EXPECT_EQ(image.fullImage().size(), QSize(120, 80));
        EXPECT_EQ(image.fullImage().pixel(5, 10), qRgb(10, 245, 64));
    }
    const QByteArray half = whole.left(whole.size() / 2);
    QImage decoded;
    EXPECT_EQ(ToolkitImageReader::read(half, QByteArray(), decoded), ToolkitImageReader::Unreadable);
    warnings_.clear();
    OvSourceImage image(write("half.tif", half));
    EXPECT_FALSE(image.isValid());
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
}

// The toolkit's drawing parser reads on where a namespace-aware reader
// stops, and inflates every gzip member: a drawing ours cannot read whole is
// refused, and the file it names (a FIFO, which blocks whoever opens it) is
// never opened.
TEST_F(ContainerImageTest, DrawingsOurReaderCannotReadWholeAreRefusedWithoutOpeningWhatTheyName)
{
    const QString fifo = dir_.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(hostileimages::makeFifo(fifo));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"undeclared.svg", hostileimages::drawingNamingUndeclared(fifo)},
        {"after-element.svg", hostileimages::drawingNamingAfterUndeclaredElement(fifo)},
        {"two-members.svgz", hostileimages::twoMemberSvgz(fifo)},
        {"undeclared.svgz", hostileimages::gzipMember(hostileimages::drawingNamingUndeclared(fifo))},
        {"undeclared-attribute.svg",
         drawingWithImage(QFile::encodeName(fifo)).replace("<image", "<rect ink:label=\"x\" width=\"1\"/><image")},
        {"unknown-element.svg", drawingWithImage(QFile::encodeName(fifo)).replace("<image", "<frob/><image")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostileimages::FifoWatch watch(fifo);
        expectRefused(c.name, c.bytes);
        EXPECT_FALSE(watch.opened());
    }
}

// The toolkit parses a copy written from our own reading: what our reader
// leaves out (another namespace's elements and attributes, comments) never
// reaches it, and what it keeps draws as before.
TEST_F(ContainerImageTest, SoundDrawingsOpenFromTheCopyWrittenFromOurReading)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray svg = "<?xml version=\"1.0\"?><!-- made by hand --><svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:ink=\"urn:editor\" width=\"20\" "
                           "height=\"10\" ink:version=\"1\"><ink:layer><ink:note>x</ink:note></ink:layer>"
                           "<defs><image id=\"p\" width=\"10\" height=\"10\" xlink:href=\"" +
                           inlinePng(pngOf(red)) +
                           "\"/></defs><rect width=\"20\" height=\"10\" fill=\"#0000ff\"/>"
                           "<use xlink:href=\"#p\"/></svg>";
    for (const char* name : {"sound.svg", "sound.svgz"}) {
        SCOPED_TRACE(name);
        warnings_.clear();
        OvSourceImage image(write(name, QByteArray(name).endsWith('z') ? hostileimages::gzipMember(svg) : svg));
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        ASSERT_EQ(image.fullImage().size(), QSize(20, 10));
        EXPECT_EQ(image.fullImage().pixel(5, 5), qRgb(255, 0, 0));
        EXPECT_EQ(image.fullImage().pixel(15, 5), qRgb(0, 0, 255));
    }
}

// Each inline picture alone passes the memory rule; together, or drawn again
// and again by use elements, they would not.
TEST_F(ContainerImageTest, ADrawingsPicturesAreBoundedTogetherUsesIncluded)
{
    // A quarter of 128 MB: 2 million pixels at 16 bytes.
    imagememorybudgettesting::setPhysicalMemory(128 * kMegabyte);
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {"one.svg", hostileimages::drawingOfLargePictures(1, 1200), true},
        {"three.svg", hostileimages::drawingOfLargePictures(3, 1200), false},
        {"two-uses.svg", hostileimages::drawingOfUses(1, 1000), true},
        {"uses.svg", hostileimages::drawingOfUses(60, 500), false},
        // A use of an element holding uses counts them all.
        {"nested.svg",
         hostileimages::drawingOfUses(0, 500).replace(
             "</svg>", "<g id=\"g\"><use xlink:href=\"#p\"/><use xlink:href=\"#p\"/><use xlink:href=\"#p\"/>"
                       "</g><g id=\"h\"><use xlink:href=\"#g\"/><use xlink:href=\"#g\"/></g>"
                       "<use xlink:href=\"#h\"/><use xlink:href=\"#h\"/></svg>"),
         false},
        {"cycle.svg",
         hostileimages::drawingOfUses(0, 10).replace("</svg>", "<g id=\"g\"><use xlink:href=\"#g\"/></g></svg>"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_EQ(image.isValid(), c.opens) << warnings_.join(' ').toStdString();
        EXPECT_EQ(warnings_.size(), c.opens ? 0 : 1);
    }
    imagememorybudgettesting::setPhysicalMemory(0);
}

// A check told to stop answers at once, whatever the file holds.
TEST_F(ContainerImageTest, TheChecksOfIconsAndDrawingsStopWhenCancelled)
{
    const std::atomic<bool> cancelled{true};
    const struct {
        const char* kind;
        QByteArray bytes;
    } cases[] = {
        {"ico", hostileimages::iconOfManyEntries(3000, 2000, false)},
        {"cur", hostileimages::iconOfManyEntries(3000, 2000, true)},
        {"icns", hostileimages::icnsOfPngSignatures(3000)},
        {"svg", hostileimages::drawingOfUses(3000, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QByteArray out;
        EXPECT_EQ(ContainerImageCheck::prepare(c.bytes, c.kind, out, nullptr, nullptr), ContainerImageCheck::Sound);
        EXPECT_EQ(ContainerImageCheck::prepare(c.bytes, c.kind, out, nullptr, &cancelled),
                  ContainerImageCheck::Unreadable);
    }
}

// Every entry naming one member, or every PNG in a row, is checked without
// copying the rest of the file each time (the bench measures it): the file
// opens.
TEST_F(ContainerImageTest, IconsOfManyEntriesOrSignaturesOpen)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"entries.ico", hostileimages::iconOfManyEntries(65535, 4096, false), QSize(16, 16)},
        {"entries.cur", hostileimages::iconOfManyEntries(65535, 4096, true), QSize(16, 16)},
        {"signatures.icns", hostileimages::icnsOfPngSignatures(20000), QSize(1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        EXPECT_EQ(image.fullImage().size(), c.size);
    }
    // A member's header whose row bytes times rows pass 2^63.
    QImage decoded;
    EXPECT_EQ(ToolkitImageReader::read(icoHolding(iconBmp(0x7FFFFFFF, 0x3FFFFFFF, 0)), QByteArray(), decoded),
              ToolkitImageReader::TooLarge);
}

// The cost of those checks, counted rather than timed: each member is read
// where the file holds it. A copy of each member (or of the file's rest at
// each signature) put back made the same files cost 570 ms against 69 ms,
// the square of the file.
TEST_F(ContainerImageTest, IconChecksReadEveryMemberInPlace)
{
    const struct {
        const char* kind;
        QByteArray bytes;
        int members;
    } cases[] = {
        {"ico", hostileimages::iconOfManyEntries(65535, 4096, false), 65535},
        {"cur", hostileimages::iconOfManyEntries(65535, 4096, true), 65535},
        {"icns", hostileimages::icnsOfPngSignatures(20000), 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const char* first = c.bytes.constData();
        const char* end = first + c.bytes.size();
        qint64 copied = 0;
        int members = 0;
        containerimagechecktesting::setMemberSeen([&](const QByteArray& member) {
            ++members;
            if (member.constData() < first || member.constData() + member.size() > end)
                copied += member.size();
        });
        QByteArray out;
        EXPECT_EQ(ContainerImageCheck::prepare(c.bytes, c.kind, out), ContainerImageCheck::Sound);
        containerimagechecktesting::setMemberSeen({});
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(copied, 0);
    }
}

// The toolkit's ICNS reader reads blocks to the end of the file and reserves
// what each claims: a header giving a length of 0 hides no block from the
// check.
TEST_F(ContainerImageTest, AnIcnsBlockClaimingMoreThanTheFileHoldsIsRefused)
{
    QByteArray icns("icns", 4);
    put32(icns, 0, true);
    icns.append("ui08", 4);
    put32(icns, 0x6300006Du, true);  // 1.6 GB
    icns.append(pngOf(colourImage(12, 8)));
    QByteArray checked;
    EXPECT_EQ(ContainerImageCheck::prepare(icns, "icns", checked), ContainerImageCheck::Unreadable);
    const qint64 before = peakResident();
    expectRefused("claims.icns", icns);
    EXPECT_LT(peakResident() - before, 64 * kMegabyte);
}

// A palette TIFF whose colour map holds fewer than 3 x 2^bits values, and a
// TGA whose pixels stop short of the footer (the footer is not pixels).
TEST_F(ContainerImageTest, AShortColourMapOrTgaPixelsShortOfTheFooterAreRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"short-map.tif", hostileimages::paletteTiffShortMap(6)},
        {"map-767.tif", hostileimages::paletteTiffShortMap(767)},
        {"one-short.tga", hostileimages::tgaShortWithFooter(1)},
        {"footer-short.tga", hostileimages::tgaShortWithFooter(26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.name, c.bytes);
    }
    for (const char* name : {"map.tif", "whole.tga"}) {
        SCOPED_TRACE(name);
        warnings_.clear();
        OvSourceImage image(write(name, QByteArray(name).endsWith("tif") ? hostileimages::paletteTiffShortMap(768)
                                                                          : hostileimages::tgaShortWithFooter(0)));
        EXPECT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
    }
}

}  // namespace containerimagetest
