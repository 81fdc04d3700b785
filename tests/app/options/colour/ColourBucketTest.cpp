// From a colour selection to statuses through the real engine: the overlay
// the highlight threads compute, and the bucket's select command.
#include "ColourFixture.h"

#include "model/ZeCmdSetStatus.h"

#include <QSlider>
#include <QToolButton>

using namespace Ot::colour;

namespace {

constexpr int Size = 32;

// Pure red is the left half; the orange block shares red 255 but not green 0.
bool isPureRed(int x, int)
{
    return x < Size / 2;
}

}  // namespace

class ColourBucketTest : public ColourFixture {
protected:
    // Colour map over red and green at 8 bits, so exactly (255, 0) is picked.
    void selectPureRed()
    {
        form().colourMapMode_->click();
        display()->setChannels(red, green);
        form().colourBits_->setValue(8);
        display()->colourPicked(QColor(255, 0, 0), Qt::NoModifier);
        model_->statusArray()->settleHighlight();
    }

    QImage statuses() const { return model_->statusArray()->displayImage(); }
};

TEST_F(ColourBucketTest, KeepBucketAfterPureRedKeepsExactlyTheRedPixels)
{
    ASSERT_TRUE(open(testImage(Size)));
    selectPureRed();
    const QImage& overlay = model_->statusArray()->overlay();
    ASSERT_EQ(overlay.size(), QSize(Size, Size));
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            ASSERT_EQ(overlay.pixelIndex(x, y), isPureRed(x, y) ? 1 : 0) << x << "," << y;
    ASSERT_TRUE(form().toKeep_->isEnabled());

    QSignalSpy finished(thread_.get(), &ZembraThread::commandFinished);
    form().toKeep_->click();
    ASSERT_TRUE(finished.wait(20000));
    ASSERT_TRUE(waitIdle());
    const QImage after = statuses();
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            ASSERT_EQ(after.pixelIndex(x, y), isPureRed(x, y) ? ZE_KEEP : ZE_UNASSIGNED) << x << "," << y;
    // The bucket clears the selection.
    EXPECT_TRUE(display()->isHighlightEmpty());
    EXPECT_FALSE(form().toKeep_->isEnabled());
}

// Red pixels that are only protected or only on a forced edge are never
// highlighted, so the bucket leaves them as they are.
TEST_F(ColourBucketTest, ProtectedAndForcedEdgePixelsAreNeverHighlighted)
{
    ASSERT_TRUE(open(testImage(Size)));
    QImage set(Size, Size, QImage::Format_Indexed8);
    set.setColorCount(256);
    set.fill(ZE_UNASSIGNED);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            set.setPixel(x, y, ZE_PROTECTED);
            set.setPixel(x + 4, y + 20, ZE_FORCED_EDGE);
        }
    model_->submit(new ZeCmdSetStatus(model_, set));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(statuses().pixelIndex(1, 1), ZE_PROTECTED);
    ASSERT_EQ(statuses().pixelIndex(5, 21), ZE_FORCED_EDGE);

    selectPureRed();
    const QImage& overlay = model_->statusArray()->overlay();
    int highlighted = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const int status = statuses().pixelIndex(x, y);
            const bool special = status == ZE_PROTECTED || status == ZE_FORCED_EDGE;
            if (special) {
                ASSERT_EQ(overlay.pixelIndex(x, y), 0) << x << "," << y;
            }
            highlighted += overlay.pixelIndex(x, y);
        }
    EXPECT_EQ(highlighted, Size * Size / 2 - 2 * 16);

    form().toKeep_->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statuses().pixelIndex(1, 1), ZE_PROTECTED);
    EXPECT_EQ(statuses().pixelIndex(5, 21), ZE_FORCED_EDGE);
    EXPECT_EQ(statuses().pixelIndex(10, 10), ZE_KEEP);
}

// A new request while a run is going aborts and replaces it; the overlay
// shown is always the last request's.
TEST_F(ColourBucketTest, QuickSuccessiveRequestsShowTheLastOne)
{
    ASSERT_TRUE(open(testImage(Size)));
    form().colourMapMode_->click();
    display()->setChannels(red, green);
    form().colourBits_->setValue(8);
    display()->colourPicked(QColor(255, 0, 0), Qt::NoModifier);
    display()->colourPicked(QColor(255, 100, 0), Qt::NoModifier);
    display()->colourPicked(QColor(20, 40, 200), Qt::NoModifier);
    model_->statusArray()->settleHighlight();
    const QImage& overlay = model_->statusArray()->overlay();
    int highlighted = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            highlighted += overlay.pixelIndex(x, y);
    EXPECT_EQ(highlighted, Size * Size / 2 - 64);
    EXPECT_EQ(overlay.pixelIndex(Size - 1, Size - 1), 1);
    // Clearing empties the overlay.
    display()->unHighlight();
    highlighted = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            highlighted += model_->statusArray()->overlay().pixelIndex(x, y);
    EXPECT_EQ(highlighted, 0);
}
