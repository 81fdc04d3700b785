// The "Navigator" panel: the thumbnail with the view box, a percentage box
// (6.25 % to 1600 %) and a logarithmic zoom slider (-25 to 25, 0 is 100 %,
// each step a factor 16^(1/25)) with zoom-out and zoom-in buttons at its
// ends. Zoom requests leave as requestZoomTo(factor); the view's changes come
// back through setRectSlot, which finds the box already equal for a zoom
// made here. Main thread only.
#ifndef ORVANE_NAVIGATORWINDOW_H
#define ORVANE_NAVIGATORWINDOW_H

#include "workspace/GmSubWindow.h"

class GmModel;
class Navigator;
class QDoubleSpinBox;
class Slider;

class NavigatorWindow : public GmSubWindow {
    Q_OBJECT
public:
    static constexpr double MinPercent = 6.25;
    static constexpr double MaxPercent = 1600;

    NavigatorWindow(GmModel* model, QWidget* actionHost, const QString& shortcutText, QWidget* mainWindow);

    bool isPatchPanel() const override { return false; }

    // Slider position and percentage of the zoom scale.
    static double percentForSlider(int position);
    static int sliderForPercent(double percent);

    Navigator* navigator() const { return navigator_; }
    QDoubleSpinBox* percentBox() const { return percentBox_; }
    Slider* zoomSlider() const { return slider_; }
    bool zoomInPossible() const { return zoomInPossible_; }
    bool zoomOutPossible() const { return zoomOutPossible_; }

signals:
    void requestZoomTo(double factor);
    void zoomInEnabled(bool enabled);
    void zoomOutEnabled(bool enabled);
    void zoomSliderChange(int position);
    void rectChanged(const ImageRectF& rect);
    void rectCenterChanged(const QPoint& imagePoint);

public slots:
    void setRectSlot(const GRectF& rect, qreal zoom);
    void zoomInSlot();
    void zoomOutSlot();
    void syncBoxFromSliderSlot(int position);
    void updateImage();

private slots:
    void syncSliderFromBoxSlot(double percent);
    void zoomChangedSlot(double percent);

private:
    void stepZoom(double factor);

    GmModel* model_;
    Navigator* navigator_;
    QDoubleSpinBox* percentBox_;
    Slider* slider_;
    bool zoomInPossible_ = true;
    bool zoomOutPossible_ = true;
};

#endif
