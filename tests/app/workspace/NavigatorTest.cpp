// The navigator's zoom scale, its zoom steps and limits, and the thumbnail's
// geometry and mouse rules.
#include "WorkspaceFixture.h"

#include "workspace/Navigator.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/Slider.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {
// The plain widget is only a parent for the navigator windows. Removing the image after each test
// keeps the shared model empty for the next one.
class NavigatorTest : public ::testing::Test {
protected:
    void TearDown() override { removeTestImage(); }
    QWidget main_;
};
}

TEST_F(NavigatorTest, SliderAndPercentageCorrespond)
{
    NavigatorWindow window(GmModel::instance(), nullptr, QString(), &main_);
    // The scale is exponential: the percentage is 100 * 16^(slider / 25), shown with two decimals.
    // Slider 5 gives 16^0.2 = 1.7411, so 174.11, and the ends give 1600 and 6.25.
    const struct {
        int slider;
        double percent;
    } rows[] = {{0, 100}, {25, 1600}, {-25, 6.25}, {5, 174.11}};
    QSignalSpy requests(&window, &NavigatorWindow::requestZoomTo);
    for (const auto& row : rows) {
        window.zoomSlider()->slider()->setValue(row.slider);
        EXPECT_DOUBLE_EQ(window.percentBox()->value(), row.percent) << row.slider;
    }
    EXPECT_EQ(requests.count(), 3) << "slider 0 was already current";
    // A request carries the zoom factor, not the percentage: 174.11 % is sent as 1.7411.
    EXPECT_DOUBLE_EQ(requests.last().at(0).toDouble(), 1741.1 * 0.0001 * 10);

    QSignalSpy sliderChanges(&window, &NavigatorWindow::zoomSliderChange);
    window.percentBox()->setValue(200);
    // In the other direction 200 % lies at 25 * log16(2) = 6.25, which the whole-numbered slider
    // takes as 6.
    EXPECT_EQ(window.zoomSlider()->slider()->value(), 6);
    ASSERT_EQ(sliderChanges.count(), 1);
    EXPECT_EQ(sliderChanges.at(0).at(0).toInt(), 6);
}

TEST_F(NavigatorTest, ZoomStepsStopAtTheLimits)
{
    NavigatorWindow window(GmModel::instance(), nullptr, QString(), &main_);
    QSignalSpy inEnabled(&window, &NavigatorWindow::zoomInEnabled);
    QSignalSpy outEnabled(&window, &NavigatorWindow::zoomOutEnabled);
    window.percentBox()->setValue(1500);
    window.zoomInSlot();
    // A full step would give 1500 * 1.25 = 1875, so it is cut to the limit, and zooming in is
    // reported as disabled once.
    EXPECT_DOUBLE_EQ(window.percentBox()->value(), 1600);
    ASSERT_EQ(inEnabled.count(), 1);
    EXPECT_FALSE(inEnabled.at(0).at(0).toBool());
    // Created only now, so that it sees the step at the limit and not the ones leading up to it.
    QSignalSpy requests(&window, &NavigatorWindow::requestZoomTo);
    window.zoomInSlot();
    EXPECT_EQ(requests.count(), 0);

    window.percentBox()->setValue(6.25);
    ASSERT_EQ(outEnabled.count(), 1);
    EXPECT_FALSE(outEnabled.at(0).at(0).toBool());
    // Discards what setting the box may have requested, so the count below belongs to the zoom-out
    // alone.
    requests.clear();
    window.zoomOutSlot();
    EXPECT_EQ(requests.count(), 0);
    window.zoomInSlot();
    // 6.25 * 1.25 = 7.8125, which the box shows as 7.81.
    EXPECT_DOUBLE_EQ(window.percentBox()->value(), 7.81);
}

TEST_F(NavigatorTest, AViewChangeSynchronisesBoxAndSliderWithoutRequests)
{
    NavigatorWindow window(GmModel::instance(), nullptr, QString(), &main_);
    QSignalSpy requests(&window, &NavigatorWindow::requestZoomTo);
    QSignalSpy sliderChanges(&window, &NavigatorWindow::zoomSliderChange);
    // This is the path from the view to the navigator. Sending a zoom request back from here would
    // make the two answer each other.
    window.setRectSlot(QRectF(10, 10, 50, 50), 2.0);
    EXPECT_DOUBLE_EQ(window.percentBox()->value(), 200);
    EXPECT_EQ(window.zoomSlider()->slider()->value(), 6);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(sliderChanges.count(), 1);
    window.setRectSlot(QRectF(20, 10, 50, 50), 2.0);
    EXPECT_EQ(sliderChanges.count(), 1) << "the same zoom changes nothing";
    // The rectangle is taken over even when the zoom is unchanged.
    EXPECT_EQ(window.navigator()->viewRect(), QRectF(20, 10, 50, 50));
}

TEST_F(NavigatorTest, ThumbnailGeometryAndMouse)
{
    installTestImage(400, 200, Qt::darkGreen);
    Navigator navigator(GmModel::instance());
    // The scale is min(100 / 400, 120 / 200) = 0.25. The thumbnail is then 100 by 50 and centred
    // vertically at (120 - 50) / 2 = 35.
    navigator.resize(100, 120);
    navigator.updateImage();
    navigator.setViewRect(QRectF(100, 40, 80, 40));
    const QImage shot = navigator.grab().toImage();
    saveScreenshot(shot, QStringLiteral("navigator.png"));
    EXPECT_DOUBLE_EQ(navigator.thumbnailScale(), 0.25);
    EXPECT_EQ(navigator.thumbnailOffset(), QPoint(0, 35));
    EXPECT_EQ(navigator.sizeHint(), QSize(80, 80));
    // This point is in the thumbnail but below the view box, which ends at y = 55, so it shows the
    // bare image.
    EXPECT_EQ(shot.pixelColor(50, 60), QColor(Qt::darkGreen));
    EXPECT_EQ(shot.pixelColor(5, 5), shot.pixelColor(95, 5)) << "no image above the thumbnail";
    // Scaled by 0.25 and moved down by 35: (100, 40) becomes (25, 45), and 80 by 40 becomes 20 by
    // 10.
    EXPECT_EQ(navigator.viewRectOnWidget(navigator.viewRect()), QRect(25, 45, 20, 10));

    QSignalSpy centre(&navigator, &Navigator::rectCenterChanged);
    QList<QRectF> moved;
    QObject::connect(&navigator, &Navigator::rectChanged, [&moved](const ImageRectF& r) { moved.append(r); });
    // Inside the box: a drag starts without centring.
    QTest::mousePress(&navigator, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    EXPECT_EQ(centre.count(), 0);
    QTest::mouseMove(&navigator, QPoint(34, 52));
    // Sent directly so that the move surely carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(34, 52), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&navigator, &move);
    ASSERT_GE(moved.count(), 1);
    // The drag of (4, 2) widget pixels is (16, 8) in the image, added to the corner (100, 40). The
    // negative size marks the rectangle as a corner to scroll to.
    EXPECT_EQ(moved.last(), QRectF(116, 48, -1, -1));
    QTest::mouseRelease(&navigator, Qt::LeftButton, Qt::NoModifier, QPoint(34, 52));
    // Outside: the view centres on the pressed image point.
    QTest::mousePress(&navigator, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
    ASSERT_EQ(centre.count(), 1);
    // The offset is removed before scaling: 80 / 0.25 = 320 and (70 - 35) / 0.25 = 140.
    EXPECT_EQ(centre.at(0).at(0).toPoint(), QPoint(320, 140));
}
