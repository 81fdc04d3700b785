/*
 * Keeps the percentage box, the slider and the view's zoom in step. The box holds the reference
 * value: slider moves and button steps are written to it, and zoom requests are read from it. Each
 * sync blocks the signals of the control it sets, since otherwise the two would answer each other.
 * Changes coming from the view enter through setRectSlot, which updates both controls without
 * sending a request back.
 */
#include "workspace/NavigatorWindow.h"

#include "values/SignalBlockGuard.h"
#include "workspace/HelpLinks.h"
#include "workspace/Navigator.h"
#include "workspace/Slider.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The logarithm at slider position 0, not at the low end: 100 % gives 2, and the range up to 1600
// % is log10(16), about 1.204.
const double LogMin = std::log10(100.0);
const double LogRange = std::log10(1600.0) - LogMin;
}

// Position 25 gives 1600, -25 gives 6.25 and 1 gives about 111.73.
double NavigatorWindow::percentForSlider(int position)
{
    return std::pow(10.0, position * 0.04 * LogRange + LogMin);
}

// Rounds to the nearest step, so the way back is not exact: 200 % gives 6.25 and thus position 6,
// which stands for about 194.5 %. The percentage must be above 0 for the logarithm.
int NavigatorWindow::sliderForPercent(double percent)
{
    return int(std::floor(25 * (std::log10(percent) - LogMin) / LogRange + 0.5));
}

NavigatorWindow::NavigatorWindow(GmModel* model, QWidget* actionHost, const QString& shortcutText, QWidget* mainWindow)
    : GmSubWindow(QStringLiteral("Navigator"), tr("Navigator"), actionHost, shortcutText, mainWindow), model_(model)
{
    setModelForKeys(model);
    setWhatsThis(QStringLiteral("<p><b>") + windowTitle() + QStringLiteral("</b></p>") +
                 tr("<p>The Navigator shows a thumbnail version of your source image, allowing you to quickly "
                    "adjust the zooming and panning of you image in the <b>Image View</b>:</p><ul><li>Drag the red "
                    "view box on the thumbnail to pan the main image.</li><li>Drag the slider to adjust the "
                    "zooming&mdash;left to zoom out; right to zoom in.</li><li>Zoom In (Ctrl++) or Zoom Out "
                    "(Ctrl+-) using the shortcuts or the buttons at either end of the slider.</li><li>Set a zoom "
                    "percentage directly in the edit box.</li></ul>") +
                 learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Navigator.htm")));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    navigator_ = new Navigator(model);
    layout->addWidget(navigator_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    percentBox_ = new QDoubleSpinBox;
    percentBox_->setRange(MinPercent, MaxPercent);
    percentBox_->setDecimals(2);
    percentBox_->setSuffix(QStringLiteral("%"));
    percentBox_->setToolTip(tr("Zoom Percent"));
    slider_ = new Slider;
    slider_->setMinimumWidth(130);
    slider_->slider()->setRange(-25, 25);
    slider_->setNudgeIcons(QIcon(QStringLiteral(":images/nav_zoom_out.png")),
                           QIcon(QStringLiteral(":images/nav_zoom_in.png")));
    slider_->setToolTips(tr("Zoom Slider"), tr("Zoom Out"), tr("Zoom In"));
    row->addWidget(percentBox_);
    row->addWidget(slider_, 1);
    layout->addLayout(row);
    setWidget(content);

    connect(slider_->slider(), &QSlider::valueChanged, this, &NavigatorWindow::syncBoxFromSliderSlot);
    connect(percentBox_, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &NavigatorWindow::syncSliderFromBoxSlot);
    // Qt calls slots in the order they were connected, so the zoom request goes out before the
    // enabled signals.
    connect(percentBox_, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &NavigatorWindow::zoomChangedSlot);
    connect(slider_, &Slider::requestNudgeUp, this, &NavigatorWindow::zoomInSlot);
    connect(slider_, &Slider::requestNudgeDown, this, &NavigatorWindow::zoomOutSlot);
    connect(navigator_, &Navigator::rectChanged, this, &NavigatorWindow::rectChanged);
    connect(navigator_, &Navigator::rectCenterChanged, this, &NavigatorWindow::rectCenterChanged);

    setResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // setRange has already raised the box from 0 to 6.25, so this is a real change and runs both
    // box slots.
    percentBox_->setValue(100);
}

void NavigatorWindow::updateImage()
{
    navigator_->updateImage();
}

void NavigatorWindow::syncBoxFromSliderSlot(int position)
{
    {
        // With the box silent, zoomChangedSlot does not run here; the enabled states follow when
        // setRectSlot is called.
        SignalBlockGuard guard(percentBox_);
        percentBox_->setValue(percentForSlider(position));
    }
    // Taken from the box and not from the slider formula, so the request carries the two decimals
    // shown.
    emit requestZoomTo(percentBox_->value() * 0.01);
}

void NavigatorWindow::syncSliderFromBoxSlot(double percent)
{
    const int position = sliderForPercent(percent);
    {
        // Unblocked, the slider would write its rounded step back and turn a typed 200 into about
        // 194.5.
        SignalBlockGuard guard(slider_->slider());
        slider_->slider()->setValue(position);
    }
    emit requestZoomTo(percentBox_->value() * 0.01);
    emit zoomSliderChange(position);
}

// Setting the box does the rest through its two slots. The comparison in hundredths skips steps
// that the box could not show, such as 1600 times 1.25, which is clamped back to 1600.
void NavigatorWindow::stepZoom(double factor)
{
    const double current = percentBox_->value();
    const double next = qBound(MinPercent, current * factor, MaxPercent);
    if (std::trunc(current * 100) != std::trunc(next * 100))
        percentBox_->setValue(next);
}

void NavigatorWindow::zoomInSlot()
{
    stepZoom(1.25);
}

// 0.8 is the inverse of 1.25, so a step out undoes a step in: 100, 125, 100. Either is about two
// slider steps.
void NavigatorWindow::zoomOutSlot()
{
    stepZoom(0.8);
}

// Emits on a change of state and not on every zoom. Both flags start as true, so the first signal
// comes when a limit is reached.
void NavigatorWindow::zoomChangedSlot(double percent)
{
    const bool in = MaxPercent > percent;
    const bool out = percent > MinPercent;
    if (in != zoomInPossible_) {
        zoomInPossible_ = in;
        emit zoomInEnabled(in);
    }
    if (out != zoomOutPossible_) {
        zoomOutPossible_ = out;
        emit zoomOutEnabled(out);
    }
}

void NavigatorWindow::setRectSlot(const GRectF& rect, qreal zoom)
{
    navigator_->setViewRect(rect);
    // The exact comparison works for a zoom requested here because the same product, box value
    // times 0.01, was sent out.
    if (percentBox_->value() * 0.01 != zoom) {
        const int position = sliderForPercent(zoom * 100);
        {
            // Unblocked, these calls would request a zoom from the view that has just reported
            // one.
            SignalBlockGuard boxGuard(percentBox_);
            SignalBlockGuard sliderGuard(slider_->slider());
            percentBox_->setValue(zoom * 100);
            slider_->slider()->setValue(position);
        }
        emit zoomSliderChange(position);
    }
    // Needed even when the box already matches, as a slider move changes it with its signals
    // blocked.
    zoomChangedSlot(percentBox_->value());
}
