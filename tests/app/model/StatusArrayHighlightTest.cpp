// The status array's highlight over a status buffer of the test's own (no
// engine, no command thread): requests replace each other, the overlay
// shown is always a finished run's, clearing and destruction join first.
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

using namespace Ot::colour;

namespace {

constexpr int W = 64, H = 48;

class StatusArrayHighlightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left half red, right half green; every status unassigned, except
        // a protected column 0 and a forced-edge column 1.
        QImage image(W, H, QImage::Format_RGBA8888);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                image.setPixelColor(x, y, x < W / 2 ? QColor(255, 0, 0) : QColor(0, 255, 0));
        model_ = GmModel::instance();
        model_->setSourceImage(new OvSourceImage(image, QStringLiteral("halves")));
        buffer_.assign(size_t(W * H), ZE_UNASSIGNED);
        for (int y = 0; y < H; ++y) {
            buffer_[size_t(y * W)] = ZE_PROTECTED;
            buffer_[size_t(y * W + 1)] = ZE_FORCED_EDGE;
        }
        statusImage_ = ZeImage{W, H, W, ZE_FORMAT_MASK, buffer_.data()};
        array()->setStatusImage(&statusImage_);
    }

    void TearDown() override
    {
        array()->setStatusImage(nullptr);
        GmModel::destroyInstance();
    }

    GmStatusArray* array() const { return model_->statusArray(); }

    int overlayCount() const
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += array()->overlay().pixelIndex(x, y);
        return n;
    }

    static std::vector<bool> valueSet(int value)
    {
        std::vector<bool> set(256, false);
        set[size_t(value)] = true;
        return set;
    }

    GmModel* model_ = nullptr;
    std::vector<unsigned char> buffer_;
    ZeImage statusImage_{};
};

}  // namespace

TEST_F(StatusArrayHighlightTest, TheLastOfQuickRequestsIsShown)
{
    array()->highlightChanged(valueSet(255), red, 15);
    array()->highlightChanged(valueSet(0), red, 15);
    array()->highlightChanged(valueSet(255), green, 15);
    array()->settleHighlight();
    EXPECT_FALSE(array()->isHighlightPending());
    // The green half; no column is protected or on a forced edge there.
    EXPECT_EQ(overlayCount(), (W / 2) * H);
    EXPECT_EQ(array()->overlay().pixelIndex(W - 1, 0), 1);
    EXPECT_EQ(array()->overlay().pixelIndex(0, 0), 0);
}

TEST_F(StatusArrayHighlightTest, ProtectedAndForcedEdgeColumnsStayDark)
{
    QImage set(256, 256, QImage::Format_Mono);
    set.fill(0);
    set.setPixel(255, 0, 1);  // red 255, green 0
    array()->highlightChanged(set, red, green, 15);
    array()->settleHighlight();
    EXPECT_EQ(overlayCount(), (W / 2 - 2) * H);
    for (int y = 0; y < H; ++y) {
        EXPECT_EQ(array()->overlay().pixelIndex(0, y), 0);
        EXPECT_EQ(array()->overlay().pixelIndex(1, y), 0);
    }
}

// The finished run is shown when its signal arrives, and repaints.
TEST_F(StatusArrayHighlightTest, FinishedRunIsShownThroughTheEventLoop)
{
    QSignalSpy dirty(model_, &GmModel::rectDirty);
    array()->highlightChanged(valueSet(255), red, 15);
    ASSERT_TRUE(dirty.wait(10000));
    EXPECT_FALSE(array()->isHighlightPending());
    EXPECT_EQ(overlayCount(), (W / 2 - 2) * H);
}

TEST_F(StatusArrayHighlightTest, ClearingAndReplacingStopTheRun)
{
    array()->highlightChanged(valueSet(255), red, 15);
    array()->unHighlight();
    EXPECT_FALSE(array()->isHighlightPending());
    EXPECT_EQ(overlayCount(), 0);
    // A dropped status image drops the run; nothing is shown afterwards.
    array()->highlightChanged(valueSet(255), red, 15);
    array()->setStatusImage(nullptr);
    EXPECT_FALSE(array()->isHighlightPending());
    EXPECT_TRUE(array()->overlay().isNull());
    // Without an overlay a request is ignored.
    array()->highlightChanged(valueSet(255), red, 15);
    EXPECT_FALSE(array()->isHighlightPending());
}
