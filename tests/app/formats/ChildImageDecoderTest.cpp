// The readers whose work no check of ours bounds decode in the child
// program: the pixels come back whole; a child past its deadline or out of
// its memory is a refusal that says which; Cancel ends it at once; and a
// program without its child refuses those files rather than decoding them
// itself.
#include <gtest/gtest.h>

#include "formats/ChildImageDecoder.h"
#include "formats/ChildImageDecoderTesting.h"
#include "formats/ContainerImageCheck.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include "BackgroundCall.h"
#include "EncodedImage.h"
#include "HostileImages.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <atomic>
#include <chrono>

namespace childimagedecodertest {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A 16 x 8 picture, red on the left half and blue on the right.
QImage twoColours()
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(qRgb(220, 30, 30));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixel(x, y, qRgb(30, 40, 210));
    return image;
}

const QByteArray TwoColourDrawing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"8\"><rect width=\"8\" height=\"8\" "
    "fill=\"#dc1e1e\"/><rect x=\"8\" width=\"8\" height=\"8\" fill=\"#1e28d2\"/></svg>";

// A read on a thread of its own, so that a test can cancel it, and fail
// rather than hang when it never returns.
class BackgroundRead : public BackgroundCall<ToolkitImageReader::Result> {
public:
    using BackgroundCall::BackgroundCall;
    // The program's read of a file's bytes.
    BackgroundRead(const QByteArray& bytes, const QByteArray& format)
        : BackgroundCall([bytes, format](const std::atomic<bool>* cancel) {
              QImage out;
              ImageTooLarge refusal{0, 0};
              return ToolkitImageReader::read(bytes, format, out, &refusal, cancel);
          })
    {
    }
};

class ChildImageDecoderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ChildImageDecoder::setProgram(QString());
        childimagedecodertesting::setWallDeadline(0);
        childimagedecodertesting::setAddressSpace(0);
        imagememorybudgettesting::setPhysicalMemory(0);
    }
};

TEST_F(ChildImageDecoderTest, DrawingsIconsAndOtherFormatsComeBackFromTheChildWithTheirPixels)
{
    const QImage picture = twoColours();
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray kind;
    } cases[] = {
        {"drawing", TwoColourDrawing, "svg"},
        {"compressed drawing", hostileimages::gzipMember(TwoColourDrawing), "svgz"},
        {"icon", encodedImage(picture, "ICO"), "ico"},
        {"BMP", encodedImage(picture, "BMP"), "bmp"},
        {"PPM", encodedImage(picture, "PPM"), "ppm"},
        {"XPM", encodedImage(picture, "XPM"), "xpm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ToolkitImageReader::decodesInChild(c.kind));
        QImage out;
        ASSERT_EQ(ToolkitImageReader::read(c.bytes, c.kind == "svgz" ? c.kind : QByteArray(), out),
                  ToolkitImageReader::Decoded);
        ASSERT_EQ(out.size(), QSize(16, 8));
        // Flat colours on whole pixels: every format gives them exactly.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(out.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    }
    for (const QByteArray kind : {"png", "jpeg", "tiff", "tga"})
        EXPECT_FALSE(ToolkitImageReader::decodesInChild(kind)) << kind.constData();
}

TEST_F(ChildImageDecoderTest, AFormatThatTellsNoSizeBeforeDecodingHasItsDecodedSizeCheckedAgainstItsBytes)
{
    // 121 bytes can describe about a million pixels (maxPixelsPerByte);
    // the frame they give is made whatever the bytes hold.
    const struct {
        quint32 side;
        ToolkitImageReader::Result expected;
    } cases[] = {
        {64, ToolkitImageReader::Decoded},
        {4000, ToolkitImageReader::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const QByteArray mng = hostileimages::mngOfOnePixelPicture(c.side, c.side);
        const bool overItsBytes =
            qint64(c.side) * c.side > qint64(mng.size()) * ToolkitImageReader::maxPixelsPerByte("mng");
        ASSERT_EQ(overItsBytes, c.expected == ToolkitImageReader::Unreadable);
        // The toolkit alone: no size first, then the whole frame.
        QByteArray data = mng;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader toolkit(&buffer);
        ASSERT_EQ(toolkit.format(), QByteArray("mng"));
        ASSERT_TRUE(ToolkitImageReader::decodesInChild(toolkit.format()));
        ASSERT_FALSE(toolkit.size().isValid());
        ASSERT_EQ(toolkit.read().size(), QSize(int(c.side), int(c.side)));

        QImage out;
        EXPECT_EQ(ToolkitImageReader::read(mng, QByteArray(), out), c.expected);
        EXPECT_EQ(out.isNull(), c.expected != ToolkitImageReader::Decoded);
    }
}

TEST_F(ChildImageDecoderTest, WithoutItsChildTheProgramRefusesWhatTheChildWouldDecode)
{
    ChildImageDecoder::setProgram(QStringLiteral("/nonexistent/orvane3-decode"));
    QImage out;
    EXPECT_EQ(ToolkitImageReader::read(TwoColourDrawing, QByteArray(), out), ToolkitImageReader::Unreadable);
    EXPECT_EQ(ToolkitImageReader::read(encodedImage(twoColours(), "ICO"), QByteArray(), out),
              ToolkitImageReader::Unreadable);
    // The formats our checks bound still decode here.
    EXPECT_EQ(ToolkitImageReader::read(encodedImage(twoColours(), "PNG"), QByteArray(), out),
              ToolkitImageReader::Decoded);
}

TEST_F(ChildImageDecoderTest, ADrawingThatDrawsPastTheDeadlineIsRefusedAsTakingTooLong)
{
    // Eight levels of ten uses: minutes of the toolkit's work in 2.2 KB.
    const QByteArray drawing = hostileimages::drawingOfNestedUses(8);
    QImage out;
    ImageTooLarge refusal{0, 0};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ToolkitImageReader::read(drawing, QByteArray(), out, &refusal), ToolkitImageReader::TooLarge);
    EXPECT_LT(secondsSince(start), ChildImageDecoder::WallDeadlineMs / 1000.0 + 2);
    EXPECT_EQ(refusal.stopped, ImageTooLarge::TookTooLong);
    EXPECT_TRUE(refusal.drawing);
}

// Under a sanitizer the child takes no address-space limit (its shadow
// memory needs terabytes), so there is no limit to run out of.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CHILD_DECODER_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CHILD_DECODER_TEST_SANITIZED 1
#endif
#ifndef CHILD_DECODER_TEST_SANITIZED
TEST_F(ChildImageDecoderTest, ADecodeThatRunsOutOfTheChildsMemoryIsRefusedForMemory)
{
    // The child's own program and toolkit take 80 MB of address space
    // here; 80 MB more lets a small drawing draw, not a 5000 x 5000 one
    // (100 MB of canvas), which the image rule allows. A deadline no busy
    // machine reaches: the refusal tested is the memory's.
    childimagedecodertesting::setWallDeadline(60000);
    const QByteArray small = TwoColourDrawing;
    const QByteArray large = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5000\" height=\"5000\"><rect "
                             "width=\"5000\" height=\"5000\" fill=\"#dc1e1e\"/></svg>";
    QImage out;
    ASSERT_EQ(ToolkitImageReader::read(small, QByteArray(), out), ToolkitImageReader::Decoded);
    ASSERT_EQ(ToolkitImageReader::read(large, QByteArray(), out), ToolkitImageReader::Decoded);
    childimagedecodertesting::setAddressSpace(qint64(160) << 20);
    ImageTooLarge refusal{0, 0};
    EXPECT_EQ(ToolkitImageReader::read(small, QByteArray(), out), ToolkitImageReader::Decoded);
    EXPECT_EQ(ToolkitImageReader::read(large, QByteArray(), out, &refusal), ToolkitImageReader::TooLarge);
    EXPECT_EQ(refusal.stopped, ImageTooLarge::NeededMoreMemory);
    EXPECT_TRUE(refusal.drawing);
    EXPECT_EQ(refusal.memoryNeeded, ChildImageDecoder::memoryLimit());
    EXPECT_GT(refusal.physicalMemory, 0);
}
#endif

TEST_F(ChildImageDecoderTest, CancelEndsTheChildAtOnceAtEveryMoment)
{
    // Nine levels: a quarter of an hour of the toolkit's work.
    const QByteArray drawing = hostileimages::drawingOfNestedUses(9);
    for (const int afterMs : {0, 30, 150, 600}) {
        SCOPED_TRACE(afterMs);
        BackgroundRead read(drawing, QByteArray());
        EXPECT_FALSE(read.waitFor(afterMs / 1000.0));
        read.cancel();
        const Clock::time_point cancelled = Clock::now();
        ASSERT_TRUE(read.waitFor(5)) << "the read went on after its cancel";
        // The wait looks at Cancel every CancelPollMs; the margin is the
        // machine's, not the design's.
        EXPECT_LT(secondsSince(cancelled), 1.0);
        EXPECT_EQ(read.result(), ToolkitImageReader::Unreadable);
    }
    QImage out;
    EXPECT_EQ(ToolkitImageReader::read(TwoColourDrawing, QByteArray(), out), ToolkitImageReader::Decoded);
}

TEST_F(ChildImageDecoderTest, ACancelledDrawingReadInTheProcessEndsInsteadOfSpinning)
{
    // The toolkit's XML reader takes a failed read for a pause and asks the
    // device whether it is at its end: once cancelled it is.
    // Two inline 6000 x 6000 pictures: the toolkit decodes each while it
    // reads the drawing.
    QByteArray checked;
    ASSERT_EQ(ContainerImageCheck::prepare(hostileimages::drawingOfLargePictures(2, 6000), "svg", checked),
              ContainerImageCheck::Sound);
    BackgroundRead read([checked](const std::atomic<bool>* cancel) {
        QImage out;
        return ToolkitImageReader::decodeChecked(checked, "svg", checked.size(), out, nullptr, cancel);
    });
    ASSERT_FALSE(read.waitFor(0.3)) << "the drawing read too fast to be cancelled while it reads";
    read.cancel();
    // The picture being decoded when Cancel came is finished first (seconds
    // on a busy machine); a read that spins never ends.
    EXPECT_TRUE(read.waitFor(60)) << "the read spins after its cancel";
    EXPECT_EQ(read.result(), ToolkitImageReader::Unreadable);
}

}  // namespace childimagedecodertest
