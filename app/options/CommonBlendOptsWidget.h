// The blend mask width and the Feather/Smart ratio ("Intelligent Blending")
// of the image, or of the active patch with a lock box that makes the patch
// follow the image's ratio. The image-level widget keeps its two controls in
// the settings store ("BlendingOptions/BlendMaskWidth", ".../IntelligentBlending")
// while "Restore from Last Session" is on; it is disabled while no image is open.
//
// Conversions: width labels None, Thin, Medium, Thick are 0, 0.15, 0.75, 1.5
// (a record shows the nearest, the first on a tie); slider step s is the
// ratio 1 - s/8, shown "5:0" (all Feather) to "0:5" (all Smart).
// Main thread only.
#ifndef ORVANE_COMMONBLENDOPTSWIDGET_H
#define ORVANE_COMMONBLENDOPTSWIDGET_H

#include "options/BlendOptsWidget.h"
#include "values/PersistentWidget.h"

#include <QStringList>

class OvSourceImage;
class QCheckBox;
class QGroupBox;

class CommonBlendOptsWidget : public BlendOptsWidget {
    Q_OBJECT
public:
    // The image window passes (true, true), the patch panel (false, false).
    CommonBlendOptsWidget(GmModel* model, bool persistent, bool imageLevel);
    ~CommonBlendOptsWidget() override;

    void readOptions(BlendingOptions* record) override;
    void writeOptions(BlendingOptions* record) override;

    // The width index whose value is nearest, the first on a tie.
    static int widthIndexFor(float width);
    static float widthValue(int index);
    // The slider step of a ratio, clamped to 0..8.
    static int stepForRatio(float ratio);
    static float ratioForStep(int step);

    bool isImageLevel() const { return imageLevel_; }
    QComboBox* widthBox() const { return widthBox_; }
    QSlider* ratioSlider() const { return ratioSlider_; }
    QGroupBox* ratioBox() const { return ratioBox_; }
    // Null at the image level.
    QCheckBox* lockBox() const { return lockBox_; }

public slots:
    // Every tracking patch takes the image's new ratio.
    void imageBlendRatioChangedSlot(float ratio);
    // Off while a complex method replaces the standard blending.
    void enableStandardBlendingSlot(bool enabled);
    void imageChangedSlot(const OvSourceImage* image);

private slots:
    void autoBlueWidthChangedSlot(int index);
    void blendRatioChangedBySliderSlot(int step);
    void useBlendRatioFromImageSlot(bool checked);

protected:
    void buildControls(QBoxLayout* layout) override;

private:
    using PersistentCombo = PersistentWidget<QComboBox, QString>;
    using PersistentSlider = PersistentWidget<QSlider, int>;

    // Titles the ratio box and stores the step's ratio in the record this
    // widget edits (announcing it at the image level).
    void updateBlendRatio(int step);
    BlendingOptions* editedRecord() const;
    QWidget* buildWidthRow(bool persist);
    void buildRatioBox(bool persist);

    bool imageLevel_;
    QStringList widthLabels_;
    QString widthName_;
    QString ratioName_;
    QWidget* widthRow_ = nullptr;
    PersistentCombo* widthBox_ = nullptr;
    QGroupBox* ratioBox_ = nullptr;
    PersistentSlider* ratioSlider_ = nullptr;
    QCheckBox* lockBox_ = nullptr;
    // Set while readOptions moves the controls to a record.
    bool reading_ = false;

    // Set while the image's ratio reaches the patch widgets, so that their
    // re-read does not clear a lock box.
    static bool imageRatioUpdating;
};

#endif
