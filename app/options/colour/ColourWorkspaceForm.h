// The widgets of the colour workspace panel and their layout: bucket
// buttons on the left, the display between its two axis labels and axis
// choosers, then the mode buttons, the resolution slider and the view
// buttons, and the "Add blend mask automatically" box. Main thread only.
#ifndef ORVANE_COLOURWORKSPACEFORM_H
#define ORVANE_COLOURWORKSPACEFORM_H

class AxisWidget;
class ColourDisplay;
class QCheckBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

struct ColourWorkspaceForm {
    // Builds the widgets as children of form.
    void setupUi(QWidget* form);

    QToolButton* toKeep_ = nullptr;
    QToolButton* toDrop_ = nullptr;
    QToolButton* toBlend_ = nullptr;
    QToolButton* toUnassigned_ = nullptr;
    QToolButton* verticalAxisChooser_ = nullptr;
    AxisWidget* verticalAxis_ = nullptr;
    QFrame* colourDisplayFrame_ = nullptr;
    ColourDisplay* colourDisplay_ = nullptr;
    AxisWidget* horizontalAxis_ = nullptr;
    QToolButton* horizontalAxisChooser_ = nullptr;
    QToolButton* histogramMode_ = nullptr;
    QToolButton* colourMapMode_ = nullptr;
    QLabel* resolutionLabel_ = nullptr;
    QLabel* coarseLabel_ = nullptr;
    QSlider* colourBits_ = nullptr;
    QLabel* fineLabel = nullptr;
    QLabel* viewLabel_ = nullptr;
    QToolButton* viewUnassigned_ = nullptr;
    QToolButton* viewKeep_ = nullptr;
    QToolButton* viewDrop_ = nullptr;
    QToolButton* viewBlend_ = nullptr;
    QCheckBox* autoBlend = nullptr;
};

#endif
