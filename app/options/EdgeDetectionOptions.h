// The panel in which the user sets the four edge-detection options of the
// image or of one patch ("Number of Edges", "Edge Width Threshold", "Edge
// Contrast", "Filter-out Texture") and applies them. It edits the shown
// values of one holder's EDOs and asks the holder to analyse; it never calls
// the engine. Every panel answers the model's sessionHasBegun by analysing
// the whole image; the holder cancels a pending analysis when a second one
// is submitted, so one analysis per opened image runs to completion.
//
// The controls keep their values in the settings store ("EdgeDetectionOptions/
// ...") only in the image-level panel and only while PersistOptions is on.
// Main thread only.
//
// Its methods: EdgeDetectionOptions.cpp (controls), EdgeDetectionOptionsState.cpp (record, slots).
#ifndef ORVANE_EDGEDETECTIONOPTIONS_H
#define ORVANE_EDGEDETECTIONOPTIONS_H

#include <QPointer>
#include <QWidget>

#include "values/EDOs.h"
#include "values/PersistentWidget.h"

class GmModel;
class GmRegion;
class OvSourceImage;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QToolButton;
class SegmentationStuff;

class EdgeDetectionOptions : public QWidget {
    Q_OBJECT
public:
    explicit EdgeDetectionOptions(GmModel* model, bool imageLevel);
    ~EdgeDetectionOptions() override;

    // Shows the record's shown values in the controls; null does nothing.
    void showOptions(EDOs* record);
    // Null unbinds (no holder, no record).
    void bind(SegmentationStuff* holder);
    // Binds and copies the controls' values into the record's shown values.
    void loadPersistedValues(SegmentationStuff* holder);

    SegmentationStuff* boundHolder() const { return holder_; }
    EDOs* shownRecord() const { return record_; }
    bool isImageLevel() const { return imageLevel_; }

    QSlider* sensitivitySlider() const { return sensitivitySlider_; }
    QSlider* widthSlider() const { return widthSlider_; }
    QGroupBox* sensitivityBox() const { return sensitivityBox_; }
    QGroupBox* contrastBox() const { return contrastBox_; }
    QGroupBox* textureBox() const { return textureBox_; }
    // High, Medium, Low (contrast), Coarse, Medium, Fine (texture).
    QAbstractButton* optionButton(int index) const;
    QToolButton* defaultsButton() const { return defaultsButton_; }
    QToolButton* revertButton() const { return revertButton_; }
    QToolButton* applyButton() const { return applyButton_; }
    QToolButton* advancedButton() const { return advancedButton_; }

signals:
    void setSensitivity(int value);
    void setWidth(int value);
    void setEdgeContrastHigh(bool on);
    void setEdgeContrastMedium(bool on);
    void setEdgeContrastLow(bool on);
    void setTextureFilterFine(bool on);
    void setTextureFilterMedium(bool on);
    void setTextureFilterCoarse(bool on);

public slots:
    void setEnablednessOfButtons();
    void applyValuesSlot();
    void resolutionChangedSlot(int oldFactor, int factor);
    void imageChangedSlot(const OvSourceImage* image);
    void activeRegionChangedSlot(GmRegion* region);
    void sessionHasBegunSlot();

private slots:
    void revertValuesSlot();
    void setDefaultsSlot();
    void contrastChanged(int id);
    void textureFilterChanged(int id);
    void widthChangedSlot(int width);
    void sensitivityChangedSlot(int sensitivity);
    void toggleAdvanced();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using PersistentSlider = PersistentWidget<QSlider, int>;
    using PersistentRadio = PersistentWidget<QRadioButton, bool>;

    bool writesSettings() const;
    // Submits the holder's analysis; the buttons follow now and again when
    // that command is gone (finished, cancelled or discarded).
    void analyseHolder(SegmentationStuff* holder);
    void buildWidthBox();
    void buildSensitivityBox();
    QGroupBox* buildChoiceBox(const QString& title, const QString& group, const QStringList& names,
                              const QStringList& tips, QButtonGroup* buttons, int firstButton);
    QWidget* buildButtonRow();

    GmModel* model_;
    SegmentationStuff* holder_ = nullptr;
    QPointer<EDOs> record_;
    PersistentSlider* widthSlider_ = nullptr;
    QGroupBox* sensitivityBox_ = nullptr;
    PersistentSlider* sensitivitySlider_ = nullptr;
    PersistentRadio* optionButtons_[6] = {};
    QToolButton* defaultsButton_ = nullptr;
    QToolButton* revertButton_ = nullptr;
    QToolButton* applyButton_ = nullptr;
    QToolButton* advancedButton_ = nullptr;
    bool imageLevel_;
    QGroupBox* widthBox_ = nullptr;
    QGroupBox* contrastBox_ = nullptr;
    QGroupBox* textureBox_ = nullptr;
    QString sensitivityLabel_;
    QString widthLabel_;
    QString contrastLabel_;
    QString textureLabel_;
};

#endif
