// The patch's complex blending methods: "Complex Edge Blending" with its
// edge smoothness and "Complex Hair Blending" with its keep and delete
// palette sizes (never both on: turning one on turns the other off), and a
// button that previews the cut-out in the patch. Sliders 0..99 stand for
// 0..1. The controls write into the current record.
//
// Turning Complex Hair Blending on warns once that it is slow, unless the
// user declined the warning ("BlendingOptions/" + the translated method name
// + "SpeedWarning"). The warning box goes through a replaceable hook.
//
// Methods: RegionBlendOptsWidget.cpp (controls and records),
// RegionBlendOptsWidgetWarning.cpp (the speed warning). Main thread only.
#ifndef ORVANE_REGIONBLENDOPTSWIDGET_H
#define ORVANE_REGIONBLENDOPTSWIDGET_H

#include "options/BlendOptsWidget.h"

#include <functional>

class QGroupBox;
class QLabel;
class QMessageBox;
class QSlider;
class QToolButton;

class RegionBlendOptsWidget : public BlendOptsWidget {
    Q_OBJECT
public:
    // Runs the modal warning box (default QMessageBox::exec).
    using WarningHook = std::function<void(QMessageBox& box)>;

    explicit RegionBlendOptsWidget(GmModel* model);

    void readOptions(BlendingOptions* record) override;
    void writeOptions(BlendingOptions* record) override;

    // Slider value of a 0..1 record value and back.
    static int sliderValue(float fraction);
    static float fraction(int value);

    // The settings key of the speed warning (in the current language).
    static QString speedWarningKey();
    // An empty hook restores the default.
    static void setWarningHook(WarningHook hook);

    QGroupBox* choicesBox() const { return choicesBox_; }
    QGroupBox* edgeBox() const { return edgeBox_; }
    QSlider* keepSlider() const { return keepSlider_; }
    QSlider* deleteSlider() const { return deleteSlider_; }
    QSlider* smoothnessSlider() const { return smoothnessSlider_; }
    QLabel* keepLabel() const { return keepLabel_; }
    QToolButton* previewButton() const { return previewButton_; }

signals:
    // False while a complex method replaces the standard blending.
    void enableStandardBlending(bool enabled);

private slots:
    void choicesClickedSlot(bool on);
    void choices1ChangedSlot(int value);
    void choices2ChangedSlot(int value);
    void membraneClickedSlot(bool on);
    void membrane1ChangedSlot(int value);

protected:
    void buildControls(QBoxLayout* layout) override;

private:
    void syncStandardBlending(BlendingOptions* record);
    void showSpeedWarning();
    QSlider* makeSlider(const QString& tip);
    QGroupBox* buildEdgeBox();
    QGroupBox* buildChoicesBox();
    QWidget* buildPreviewRow();

    QString keepName_;
    QString deleteName_;
    QString smoothnessName_;
    QString choicesTitle_;
    QString edgeTitle_;
    QGroupBox* choicesBox_ = nullptr;
    QGroupBox* edgeBox_ = nullptr;
    QLabel* keepLabel_ = nullptr;
    QLabel* deleteLabel_ = nullptr;
    QLabel* smoothnessLabel_ = nullptr;
    QSlider* keepSlider_ = nullptr;
    QSlider* deleteSlider_ = nullptr;
    QSlider* smoothnessSlider_ = nullptr;
    QToolButton* previewButton_ = nullptr;
};

#endif
