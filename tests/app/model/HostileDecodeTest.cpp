// Hostile drawings and icons through the load worker's entry
// (OvSourceImage::decodeFile): each is answered, refused or opened, within
// the child's deadline and without taking the memory of the program or of
// the child; and a path that turned into a FIFO after its load was asked
// for is refused from its descriptor instead of blocking the worker.
#include <gtest/gtest.h>

#include "formats/ChildImageDecoder.h"
#include "formats/ChildImageDecoderTesting.h"
#include "model/OvSourceImage.h"

#include "BackgroundCall.h"
#include "HostileImages.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>

#include <sys/resource.h>

namespace hostiledecodetest {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMegabytes(int who)
{
    struct rusage usage = {};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// decodeFile on a thread of its own: a test fails rather than hangs when it
// never returns.
class BackgroundDecode : public BackgroundCall<DecodedImageFile> {
public:
    explicit BackgroundDecode(const QString& path)
        : BackgroundCall([path](const std::atomic<bool>* cancel) { return OvSourceImage::decodeFile(path, cancel); })
    {
    }
    const DecodedImageFile& decoded() const { return result(); }
};

struct Reproducer {
    const char* name;
    const char* file;
    QByteArray bytes;
};

// The shapes that held the loader for minutes to hours, at their own sizes.
std::vector<Reproducer> reproducers()
{
    return {
        {"nested uses, 8 levels", "nested.svg", hostileimages::drawingOfNestedUses(8)},
        {"2,000 uses of a 2 x 2 picture at 6000 x 6000", "scaled-uses.svg",
         hostileimages::drawingOfScaledUses(2000, 6000)},
        {"2,000 half-transparent full-canvas rectangles", "rects.svg",
         hostileimages::drawingOfTranslucentRects(2000, 6000)},
        {"one element of 100,000 attributes", "attributes.svg", hostileimages::drawingOfManyAttributes(100000)},
        {"duplicate ids: an 8000 x 8000 picture used 2,000 times", "duplicate-ids.svg",
         hostileimages::drawingOfDuplicateIds(2000, 8000)},
        {"the 25-byte ICNS", "short-toc.icns", hostileimages::icnsOfShortToc()},
    };
}

class HostileDecodeTest : public ::testing::Test {
protected:
    // A deadline shorter than the program's, so that the table's slow rows
    // do not wait its full length each.
    static constexpr int DeadlineMs = 2500;
    void SetUp() override { childimagedecodertesting::setWallDeadline(DeadlineMs); }
    void TearDown() override { childimagedecodertesting::setWallDeadline(0); }
    QTemporaryDir folder_;
};

TEST_F(HostileDecodeTest, EachReproducerIsAnsweredWithinTheDeadlineAndTheMemoryRule)
{
    for (const Reproducer& r : reproducers()) {
        SCOPED_TRACE(r.name);
        const QString path = hostileimages::writeInto(folder_.path(), QString::fromLatin1(r.file), r.bytes);
        ASSERT_FALSE(path.isEmpty());
        const Clock::time_point start = Clock::now();
        BackgroundDecode decode(path);
        ASSERT_TRUE(decode.waitFor(DeadlineMs / 1000.0 + 5)) << "no answer";
        EXPECT_LT(secondsSince(start), DeadlineMs / 1000.0 + 2);
        const DecodedImageFile& decoded = decode.decoded();
        EXPECT_TRUE(decoded.outcome == DecodedImageFile::TooLarge || decoded.outcome == DecodedImageFile::Unreadable ||
                    decoded.outcome == DecodedImageFile::Decoded)
            << decoded.outcome;
        // A refusal for the child's limits names its cause.
        if (decoded.outcome == DecodedImageFile::TooLarge && decoded.refusal.width == 0) {
            EXPECT_NE(decoded.refusal.stopped, ImageTooLarge::NotStopped);
        }
    }
    EXPECT_LT(peakMegabytes(RUSAGE_SELF), 1024);
    EXPECT_LT(peakMegabytes(RUSAGE_CHILDREN), 1024);
}

TEST_F(HostileDecodeTest, ACancelAtAnyMomentEndsTheLoadAndTheNextOneOpens)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(qRgb(90, 120, 60));
    const QString photoPath = folder_.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoPath));
    for (const Reproducer& r : reproducers()) {
        const QString path = hostileimages::writeInto(folder_.path(), QString::fromLatin1(r.file), r.bytes);
        for (const int afterMs : {0, 100, 700}) {
            SCOPED_TRACE(std::string(r.name) + " cancelled after " + std::to_string(afterMs) + " ms");
            BackgroundDecode decode(path);
            const bool answered = decode.waitFor(afterMs / 1000.0);
            decode.cancel();
            const Clock::time_point cancelled = Clock::now();
            ASSERT_TRUE(decode.waitFor(5)) << "the load went on after its cancel";
            if (!answered) {
                EXPECT_LT(secondsSince(cancelled), 1.0);
            }
            BackgroundDecode next(photoPath);
            ASSERT_TRUE(next.waitFor(5));
            EXPECT_EQ(next.decoded().outcome, DecodedImageFile::Decoded);
        }
    }
}

TEST_F(HostileDecodeTest, AFileReplacedByAFifoIsRefusedFromItsDescriptor)
{
    // The load was asked for a regular file; by the time its worker reads
    // it, the name is a FIFO nobody writes to.
    const QString path = folder_.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(hostileimages::makeFifo(path));
    BackgroundDecode decode(path);
    ASSERT_TRUE(decode.waitFor(5)) << "the worker blocks in open()";
    EXPECT_EQ(decode.decoded().outcome, DecodedImageFile::NotAFile);
}

}  // namespace hostiledecodetest
