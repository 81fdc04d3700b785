// The application style over the native one: picture slider handles, tighter
// margins that do not leak into the native style's own derived values, and
// the hints that change how widgets behave.
#include "Screenshots.h"

#include "shell/OvAppStyle.h"
#include "shell/ShowMenuActionWhatsThis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

namespace app_style_test {

namespace {

// Compares the wrapping style with the plain Fusion style it is built on, mostly by asking both
// the same question and checking where the answers agree or differ. The fixture holds one such
// pair, and sliderOption supplies the slider descriptions that metrics and handle rectangles are
// computed from. Two tests go beyond direct calls: one draws and clicks a live slider, the other
// swaps the style of the whole application and has to put the native one back.
class AppStyleTest : public ::testing::Test {
protected:
    // Declared before style_, which holds a plain pointer to it: members are built in this order
    // and destroyed in reverse, so the base exists for the wrapper's whole life.
    std::unique_ptr<QStyle> base_{QStyleFactory::create(QStringLiteral("Fusion"))};
    OvAppStyle style_{base_.get()};

    // Describes a slider 100 pixels long and 11 thick with values 0 to 10, standing at 0. Passing
    // version 0 gives an option that the wrapper hands on to its base style.
    static QStyleOptionSlider sliderOption(Qt::Orientation orientation, int version = 1)
    {
        QStyleOptionSlider option;
        option.orientation = orientation;
        option.version = version;
        option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 100, 11) : QRect(0, 0, 11, 100);
        option.minimum = 0;
        option.maximum = 10;
        option.sliderPosition = 0;
        return option;
    }
};

TEST_F(AppStyleTest, SliderMetricsComeFromTheHandlePictures)
{
    struct Row {
        Qt::Orientation orientation;
        int version;
        QStyle::PixelMetric metric;
        int expected;  // -1: the base style's value
    };
    // The handle picture is 7 by 11 pixels, so the length along the groove is 7 and the thickness
    // 11 in both orientations. The version 0 rows expect whatever the base style answers.
    const Row rows[] = {
        {Qt::Horizontal, 1, QStyle::PM_SliderThickness, 11},
        {Qt::Horizontal, 1, QStyle::PM_SliderControlThickness, 11},
        {Qt::Horizontal, 1, QStyle::PM_SliderLength, 7},
        {Qt::Vertical, 1, QStyle::PM_SliderThickness, 11},
        {Qt::Vertical, 1, QStyle::PM_SliderControlThickness, 11},
        {Qt::Vertical, 1, QStyle::PM_SliderLength, 7},
        {Qt::Horizontal, 0, QStyle::PM_SliderLength, -1},
        {Qt::Vertical, 0, QStyle::PM_SliderThickness, -1},
    };
    for (const Row& row : rows) {
        const QStyleOptionSlider option = sliderOption(row.orientation, row.version);
        const int expected = row.expected >= 0 ? row.expected : base_->pixelMetric(row.metric, &option);
        EXPECT_EQ(style_.pixelMetric(row.metric, &option), expected)
            << "metric " << row.metric << " orientation " << row.orientation << " version " << row.version;
    }
    // Without an option the base style answers.
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_SliderLength), base_->pixelMetric(QStyle::PM_SliderLength));
}

TEST_F(AppStyleTest, MarginsAreTighterButTheNativeStyleKeepsItsOwn)
{
    // These metrics are deprecated in Qt, so the warning is switched off just around the array
    // that names them.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QStyle::PixelMetric tighter[] = {QStyle::PM_DefaultTopLevelMargin, QStyle::PM_DefaultChildMargin,
                                           QStyle::PM_DefaultLayoutSpacing};
    QT_WARNING_POP
    for (QStyle::PixelMetric metric : tighter)
        EXPECT_EQ(style_.pixelMetric(metric), base_->pixelMetric(metric) - 4) << metric;
    // The native style derives a child layout's margin from its own child
    // margin; a wrapper the native style knew about would shrink it too.
    QWidget parent;
    QWidget child(&parent);
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &child),
              base_->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &child));
    // A style without a wrapper set on it is its own proxy. Styles ask proxy() for their derived
    // values, so if this returned the wrapper, the reduced margins would flow into the base
    // style's own results.
    EXPECT_EQ(base_->proxy(), base_.get());
}

TEST_F(AppStyleTest, HandleRectangleFollowsTheValueAndStaysInside)
{
    struct Row {
        Qt::Orientation orientation;
        int position;
        bool upsideDown;
        QSlider::TickPosition ticks;
        int across;  // the slider's thickness
        QRect expected;
    };
    // A 100-pixel slider with a 7-pixel handle has 94 free pixels. The
    // handle sits beside tick marks and centred without them, whatever
    // offset the native style uses for its own handle.
    const Row rows[] = {
        {Qt::Horizontal, 0, false, QSlider::NoTicks, 11, QRect(0, 0, 7, 11)},
        {Qt::Horizontal, 10, false, QSlider::NoTicks, 11, QRect(93, 0, 7, 11)},
        {Qt::Horizontal, 5, false, QSlider::NoTicks, 11, QRect(47, 0, 7, 11)},
        {Qt::Horizontal, 0, false, QSlider::NoTicks, 21, QRect(0, 5, 7, 11)},
        {Qt::Horizontal, 0, false, QSlider::TicksAbove, 16, QRect(0, 5, 7, 11)},
        {Qt::Horizontal, 0, false, QSlider::TicksBelow, 16, QRect(0, 0, 7, 11)},
        {Qt::Horizontal, 0, false, QSlider::TicksBothSides, 21, QRect(0, 5, 7, 11)},
        {Qt::Vertical, 0, false, QSlider::NoTicks, 11, QRect(0, 0, 11, 7)},
        {Qt::Vertical, 0, true, QSlider::NoTicks, 11, QRect(0, 93, 11, 7)},
        {Qt::Vertical, 0, false, QSlider::TicksLeft, 16, QRect(5, 0, 11, 7)},
    };
    // The handle's near edge travels from 0 to 100 - 7 = 93, so position 10 lands at 93 and
    // position 5 at 46.5, rounded to 47. Across the groove, a thickness of 21 without ticks leaves
    // 10 spare pixels, 5 on each side. With ticks above and a thickness of 16, the 5 spare pixels
    // all go above the handle. Upside down, value 0 sits at the far end, 93.
    for (const Row& row : rows) {
        QStyleOptionSlider option = sliderOption(row.orientation);
        option.sliderPosition = row.position;
        option.upsideDown = row.upsideDown;
        option.tickPosition = row.ticks;
        option.rect = row.orientation == Qt::Horizontal ? QRect(0, 0, 100, row.across) : QRect(0, 0, row.across, 100);
        const QRect handle = style_.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        EXPECT_EQ(handle, row.expected) << "position " << row.position << " ticks " << row.ticks;
        EXPECT_TRUE(option.rect.contains(handle));
    }
    // A version-0 option is the base style's business.
    const QStyleOptionSlider old = sliderOption(Qt::Horizontal, 0);
    EXPECT_EQ(style_.subControlRect(QStyle::CC_Slider, &old, QStyle::SC_SliderHandle),
              base_->subControlRect(QStyle::CC_Slider, &old, QStyle::SC_SliderHandle));
}

TEST_F(AppStyleTest, SliderShowsThePictureAndJumpsToAClick)
{
    const QImage picture(QStringLiteral(":/images/slider_handle_horizontal.png"));
    // The pixel loops below use 7 and 11 as fixed bounds, so a picture of another size has to stop
    // the test here.
    ASSERT_EQ(picture.size(), QSize(7, 11));
    QSlider slider(Qt::Horizontal);
    slider.setStyle(&style_);
    // A width of 101 less the 7-pixel handle leaves 94 pixels of travel for 94 steps, so the
    // handle's left edge is at exactly the pixel given by the value.
    slider.setRange(0, 94);
    slider.resize(101, slider.sizeHint().height());
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));

    // The slider is as high as the picture, so the handle starts at row 0 and the vertical offset
    // below is 0.
    ASSERT_EQ(slider.height(), 11);
    const int offset = 0;
    for (int value : {0, 94}) {
        slider.setValue(value);
        const QImage shot = slider.grab().toImage();
        slider.grab().save(screenshotPath(QStringLiteral("app-style-slider-%1.png").arg(value)));
        // Every pixel of the handle is the picture's.
        int differing = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 7; ++x)
                differing += shot.pixel(value + x, offset + y) != picture.pixel(x, y);
        EXPECT_EQ(differing, 0) << "value " << value;
    }

    // A left click on the groove moves the handle to the click at once.
    slider.setValue(0);
    // The handle is centred on the click: its middle is 3 pixels from its left edge, so a click at
    // 63 gives 63 - 3 = 60. The value starts at 0, where a page step would not reach 60.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(63, slider.height() / 2));
    EXPECT_EQ(slider.value(), 60);
}

TEST_F(AppStyleTest, HintsAndPolish)
{
    QStyleOption option;
    option.palette.setColor(QPalette::Text, QColor(12, 34, 56));
    // The group box label takes the text colour of the option's palette. Without an option there
    // is no palette to ask, and the hint is 0.
    EXPECT_EQ(QRgb(style_.styleHint(QStyle::SH_GroupBox_TextLabelColor, &option)), qRgb(12, 34, 56));
    EXPECT_EQ(style_.styleHint(QStyle::SH_GroupBox_TextLabelColor), 0);
    EXPECT_EQ(style_.styleHint(QStyle::SH_ToolButton_PopupDelay),
              base_->styleHint(QStyle::SH_ToolButton_PopupDelay) / 2);
    EXPECT_EQ(style_.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton | Qt::MiddleButton));
    // A hint the wrapper does not change has to come through from the base style as it is.
    EXPECT_EQ(style_.styleHint(QStyle::SH_Menu_SubMenuPopupDelay), base_->styleHint(QStyle::SH_Menu_SubMenuPopupDelay));

    QGroupBox box;
    EXPECT_FALSE(box.testAttribute(Qt::WA_AlwaysShowToolTips));
    style_.polish(&box);
    EXPECT_TRUE(box.testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_NE(ShowMenuActionWhatsThis::instance(), nullptr);
}

TEST_F(AppStyleTest, InstallWrapsTheApplicationStyleAndUninstallGivesItBack)
{
    QStyle* native = QApplication::style();
    OvAppStyle::install();
    auto* installed = qobject_cast<OvAppStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->baseStyle(), native);
    // Installing twice does not wrap the wrapper.
    OvAppStyle::install();
    EXPECT_EQ(QApplication::style(), installed);
    // ensurePolished runs the application style's polish on the widget, so the tool tip attribute
    // shows that the installed wrapper is really in use.
    QWidget widget;
    widget.ensurePolished();
    EXPECT_TRUE(widget.testAttribute(Qt::WA_AlwaysShowToolTips));
    OvAppStyle::uninstall();
    EXPECT_EQ(QApplication::style(), native);
}

}  // namespace

}  // namespace app_style_test
