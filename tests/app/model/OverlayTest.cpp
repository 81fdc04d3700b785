// The status overlay as a widget shows it: the status array's display copy
// painted over a grey background, grabbed, and checked at known pixels for
// the keep, drop, blend and protection colours at the set mask opacity.
#include "DocumentFixture.h"

#include "model/GmStatusArray.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSlider>
#include <QWidget>

#include <cmath>

namespace {

constexpr int Scale = 4;
const QColor Background(128, 128, 128);

// Paints the display copy, enlarged, over a grey background.
class OverlayView : public QWidget {
public:
    explicit OverlayView(const GmStatusArray* array) : array_(array)
    {
        const QImage& image = array->displayImage();
        resize(image.width() * Scale, image.height() * Scale);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Background);
        painter.drawImage(rect(), array_->displayImage());
    }

private:
    const GmStatusArray* array_;
};

// The overlay's colour worked out independently of the status array: the
// opacity slider's position is the alpha a, the status colour's saturation
// is scaled by sqrt(a) (a faint overlay is also a paler one), and the
// result is drawn over the background.
QColor expectedOver(const QColor& colour, double a)
{
    const QColor c = QColor::fromHsvF(std::max(0.0, colour.hsvHueF()), colour.hsvSaturationF() * std::sqrt(a),
                                      colour.valueF());
    auto mix = [a](double src, int bg) { return int(std::lround(src * 255.0 * a + bg * (1.0 - a))); };
    return QColor(mix(c.redF(), Background.red()), mix(c.greenF(), Background.green()),
                  mix(c.blueF(), Background.blue()));
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// One band of 8 working pixels per status byte.
const ZeStatus Bands[] = {ZE_KEEP, ZE_DROP, ZE_BLEND, ZE_PROTECTED | ZE_KEEP, ZE_FORCED_EDGE | ZE_KEEP,
                          ZE_FORCED_EDGE, ZE_UNASSIGNED | ZE_KEEP, ZE_UNASSIGNED};

class DocumentOverlayTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        slider_.setRange(26, 255);
        slider_.setValue(153);
        GmStatusArray::setOpacitySlider(&slider_);
    }
    void TearDown() override
    {
        GmStatusArray::setOpacitySlider(nullptr);
        DocumentFixture::TearDown();
    }

    void paintBands()
    {
        ZeImage* statuses = model_->statusArray()->engineStatusImage();
        for (int y = 0; y < statuses->height; ++y)
            for (int x = 0; x < statuses->width; ++x)
                statuses->pixels[y * statuses->rowBytes + x] = Bands[(x / 8) % 8];
        model_->refreshStatusDisplay();
    }

    // The colour of band i in a grab of the view.
    static QColor bandColour(const QImage& grab, int band) { return grab.pixelColor((band * 8 + 4) * Scale, 10); }

    static QImage grabView(const GmStatusArray* array, const QString& name)
    {
        OverlayView view(array);
        view.show();
        const QImage image = view.grab().toImage();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/") + name + QStringLiteral(".png"));
        return image;
    }

    QSlider slider_{Qt::Horizontal};
};

TEST_F(DocumentOverlayTest, StatusColoursAtTheMaskOpacity)
{
    ASSERT_TRUE(open(twoColourImage(64, 16)));
    paintBands();
    const QImage grab = grabView(model_->statusArray(), QStringLiteral("overlay-default-opacity"));

    const double a = 127.0 / 229.0;  // the slider's default 153 in 26..255
    const QColor keep = expectedOver(Qt::green, a);
    const struct {
        int band;
        QColor expected;
    } rows[] = {{0, keep},
                {1, expectedOver(Qt::red, a)},
                {2, expectedOver(Qt::blue, a)},
                {3, expectedOver(Qt::white, a)},  // protection wins over keep
                {4, keep},                        // a forced edge on keep shows keep
                {5, expectedOver(Qt::white, a)},  // forced edge alone: white at the opacity
                {6, Background},                  // 3: no colour
                {7, Background}};                 // unassigned: no colour
    for (const auto& row : rows)
        EXPECT_TRUE(near(bandColour(grab, row.band), row.expected))
            << "band " << row.band << ": " << bandColour(grab, row.band).name().toStdString() << " expected "
            << row.expected.name().toStdString();
}

TEST_F(DocumentOverlayTest, OpacitySliderEndsAndColourPreferences)
{
    AppPreferences prefs;
    ASSERT_TRUE(open(twoColourImage(64, 16)));
    paintBands();

    slider_.setValue(slider_.minimum());
    QImage grab = grabView(model_->statusArray(), QStringLiteral("overlay-min-opacity"));
    EXPECT_EQ(bandColour(grab, 0), Background);
    EXPECT_EQ(qAlpha(model_->statusArray()->overlay().color(1)), qRound(0.85 * 255));

    slider_.setValue(slider_.maximum());
    grab = grabView(model_->statusArray(), QStringLiteral("overlay-max-opacity"));
    EXPECT_EQ(bandColour(grab, 0), QColor(0, 255, 0));
    EXPECT_EQ(bandColour(grab, 1), QColor(255, 0, 0));
    EXPECT_EQ(bandColour(grab, 2), QColor(0, 0, 255));

    // A new keep colour rebuilds the table at once.
    GmColor* keep = prefs.colour(AppPreferences::KeepMask);
    keep->setCurrent(QColor(255, 0, 255));
    grab = grabView(model_->statusArray(), QStringLiteral("overlay-magenta-keep"));
    keep->restoreDefaultSlot();
    EXPECT_EQ(bandColour(grab, 0), QColor(255, 0, 255));
    EXPECT_EQ(bandColour(grab, 1), QColor(255, 0, 0));
    // The table is the engine buffer's own: the wrapper never detached.
    EXPECT_EQ(model_->statusArray()->statusImage().constBits(),
              model_->statusArray()->engineStatusImage()->pixels);
}

TEST_F(DocumentOverlayTest, StatusesPresentAndTrimap)
{
    ASSERT_TRUE(open(twoColourImage(64, 16)));
    GmStatusArray* array = model_->statusArray();
    QSignalSpy present(array, &GmStatusArray::statusesPresentChanged);
    paintBands();
    ASSERT_EQ(present.count(), 1);
    EXPECT_EQ(array->statusesPresent() & 15, ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND);

    const QImage trimap = array->trimapImage();
    const struct {
        int band;
        QRgb expected;
    } rows[] = {{0, qRgb(255, 255, 255)}, {1, qRgb(0, 0, 0)},       {2, qRgb(128, 128, 128)},
                {3, qRgb(128, 128, 128)}, {7, qRgb(128, 128, 128)}};
    for (const auto& row : rows)
        EXPECT_EQ(trimap.pixel(row.band * 8 + 4, 3), row.expected) << row.band;

    // Dropping the status image announces that nothing is present.
    array->setStatusImage(nullptr);
    ASSERT_EQ(present.count(), 2);
    EXPECT_EQ(present.at(1).at(0).toInt(), 0);
    EXPECT_TRUE(array->statusImage().isNull());
}

// After every refresh the display copy is the statuses, whether it is
// written over in place or made anew; a copy taken before keeps what it
// showed.
TEST_F(DocumentOverlayTest, DisplayCopyFollowsTheStatuses)
{
    ASSERT_TRUE(open(twoColourImage(64, 16)));
    GmStatusArray* array = model_->statusArray();
    ZeImage* statuses = array->engineStatusImage();
    const struct {
        const char* what;
        bool held;
        ZeStatus band;
    } steps[] = {
        {"nothing else holds the copy", false, ZE_KEEP},
        {"an earlier copy is held", true, ZE_DROP},
        {"alone again", false, ZE_BLEND},
    };
    for (const auto& step : steps) {
        const QImage held = step.held ? array->displayImage() : QImage();
        const QImage heldPixels = held.copy();
        for (int y = 0; y < statuses->height; ++y)
            for (int x = 0; x < statuses->width; ++x)
                statuses->pixels[y * statuses->rowBytes + x] = x < 20 ? step.band : ZeStatus(ZE_UNASSIGNED);
        model_->refreshStatusDisplay();
        const QImage& shown = array->displayImage();
        EXPECT_EQ(shown, array->statusImage()) << step.what;
        EXPECT_EQ(shown.pixelIndex(5, 5), int(step.band)) << step.what;
        EXPECT_EQ(held, heldPixels) << step.what;
    }
}

// A project's saved statuses: a keep band over unassigned pixels.
QImage savedStatuses(int width, int height)
{
    QImage statuses(width, height, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(ZE_UNASSIGNED);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 8; ++x)
            statuses.scanLine(y)[x] = ZE_KEEP;
    return statuses;
}

TEST_F(DocumentOverlayTest, PendingStatusesWaitForTheStatusImage)
{
    GmStatusArray* array = model_->statusArray();
    // No status image yet: the statuses wait for the session.
    array->setPendingStatusImage(savedStatuses(64, 16));
    EXPECT_TRUE(array->hasPendingStatusImage());
    ASSERT_TRUE(open(twoColourImage(64, 16)));
    EXPECT_FALSE(array->hasPendingStatusImage());
    EXPECT_EQ(array->engineStatusImage()->pixels[3], ZE_KEEP);
    EXPECT_EQ(array->engineStatusImage()->pixels[20], ZE_UNASSIGNED);
    EXPECT_TRUE(array->statusesPresent() & ZE_KEEP);

    // With a status image they are applied at once.
    QImage drop = savedStatuses(64, 16);
    drop.fill(ZE_DROP);
    array->setPendingStatusImage(drop);
    EXPECT_FALSE(array->hasPendingStatusImage());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(array->engineStatusImage()->pixels[3], ZE_DROP);
    EXPECT_EQ(array->statusesPresent() & 15, ZE_DROP);
}

}  // namespace
