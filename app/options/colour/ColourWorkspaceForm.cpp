/*
 * Builds the panel's widgets and nests them in layouts: an upper row with buckets, axes and
 * display, a divider, a lower row of mode, resolution and view controls, and a check box at the
 * bottom. Small local helpers create the repeated kinds of button, line and label, and setupUi
 * stores the widgets that other code needs in the struct's pointers. Those pointers are null until
 * setupUi has run, and no signals are connected here.
 */
#include "options/colour/ColourWorkspaceForm.h"

#include "options/colour/AxisWidget.h"
#include "options/colour/ColourDisplay.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The helpers below take texts marked where they are written.
QString tr(const char* text)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks below. That macro just marks a
    // literal for extraction; the lookup happens here at run time, and a text without a
    // translation comes back unchanged.
    return QCoreApplication::translate("ColourWorkspace", text);
}

// The parent owns the button. A null icon is allowed and leaves the button without one, as for the
// two axis choosers; tip is the untranslated source text.
QToolButton* toolButton(QWidget* parent, const char* name, const char* icon, QSize iconSize, const char* tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    if (icon)
        button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(iconSize);
    button->setAutoRaise(true);
    button->setToolTip(tr(tip));
    return button;
}

QFrame* line(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(tr(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The button is checked before it is returned, so nothing can be connected yet and no slot hears
// of the change. All four views therefore start switched on.
QToolButton* viewButton(QWidget* parent, const char* name, const char* icon, const char* tip)
{
    QToolButton* button = toolButton(parent, name, icon, QSize(16, 16), tip);
    button->setCheckable(true);
    button->setChecked(true);
    return button;
}

}  // namespace

// Call it once per form: a widget takes one top-level layout, and a second run would overwrite the
// pointers. The widgets belong to the form or to a child of it, so the struct must not delete
// them. Creation order also gives the default tab order, so moving a block can change keyboard
// navigation.
void ColourWorkspaceForm::setupUi(GmModel* model, QWidget* form)
{
    form->resize(479, 295);
    auto* top = new QVBoxLayout(form);
    top->setSpacing(0);
    top->setContentsMargins(1, 1, 1, 1);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(1);
    auto* buckets = new QVBoxLayout;
    buckets->setSpacing(4);
    const QSize bucketSize(22, 19);
    toKeep_ = toolButton(form, "toKeep_", ":/images/bucket_keep.png", bucketSize,
                         QT_TRANSLATE_NOOP("ColourWorkspace", "Add Keep Mask to selected colors"));
    toDrop_ = toolButton(form, "toDrop_", ":/images/bucket_delete.png", bucketSize,
                         QT_TRANSLATE_NOOP("ColourWorkspace", "Add Delete Mask to selected colors"));
    toBlend_ = toolButton(form, "toBlend_", ":/images/bucket_blend.png", bucketSize,
                          QT_TRANSLATE_NOOP("ColourWorkspace", "Add Blend Mask to selected colors"));
    toUnassigned_ = toolButton(form, "toUnassigned_", ":/images/bucket_unassigned.png", bucketSize,
                               QT_TRANSLATE_NOOP("ColourWorkspace", "Remove mask(s) from selected colors "));
    buckets->addWidget(toKeep_);
    buckets->addWidget(toDrop_);
    buckets->addWidget(toBlend_);
    buckets->addWidget(line(form, "line_3", QFrame::HLine));
    buckets->addWidget(toUnassigned_);
    // The expanding spacer takes the spare height, which keeps the buckets together at the top.
    buckets->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    upper->addLayout(buckets);
    upper->addWidget(line(form, "line_4", QFrame::VLine));

    // The grid puts the vertical axis at row 0, column 0, the display at row 0, column 1 and the
    // horizontal axis at row 1, column 1. Each label thus runs along its side of the display, and
    // the corner at row 1, column 0 stays empty.
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto* verticalColumn = new QVBoxLayout;
    verticalColumn->setSpacing(0);
    verticalAxisChooser_ = toolButton(form, "verticalAxisChooser_", nullptr, QSize(9, 9),
                                      QT_TRANSLATE_NOOP("ColourWorkspace", "Change vertical axis type"));
    verticalAxis_ = new AxisWidget(form);
    verticalAxis_->setObjectName(QStringLiteral("verticalAxis_"));
    verticalAxis_->setLeastLength(100);
    verticalAxis_->setOrientation(Qt::Vertical);
    verticalColumn->addWidget(verticalAxisChooser_);
    verticalColumn->addWidget(verticalAxis_);
    grid->addLayout(verticalColumn, 0, 0);

    colourDisplayFrame_ = new QFrame(form);
    colourDisplayFrame_->setObjectName(QStringLiteral("colourDisplayFrame_"));
    colourDisplayFrame_->setFrameShape(QFrame::NoFrame);
    colourDisplayFrame_->setFrameShadow(QFrame::Plain);
    colourDisplayFrame_->setLineWidth(0);
    // Without margins or spacing the display fills its frame completely, so it lines up with the
    // axis labels in the neighbouring cells.
    auto* frameLayout = new QHBoxLayout(colourDisplayFrame_);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    colourDisplay_ = new ColourDisplay(model, colourDisplayFrame_);
    colourDisplay_->setObjectName(QStringLiteral("colourDisplay_"));
    colourDisplay_->setCursor(Qt::CrossCursor);
    colourDisplay_->setToolTip(QCoreApplication::translate("ColourWorkspace", "Click+Drag to select colors"));
    // Expanding in both directions lets the display take the extra space when the panel grows.
    colourDisplay_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameLayout->addWidget(colourDisplay_);
    grid->addWidget(colourDisplayFrame_, 0, 1);

    auto* horizontalRow = new QHBoxLayout;
    horizontalRow->setSpacing(0);
    horizontalAxis_ = new AxisWidget(form);
    horizontalAxis_->setObjectName(QStringLiteral("horizontalAxis_"));
    horizontalAxis_->setToolTip(QCoreApplication::translate("ColourWorkspace", "Current horizontal axis type"));
    horizontalAxisChooser_ =
        toolButton(form, "horizontalAxisChooser_", nullptr, QSize(9, 9),
                   QT_TRANSLATE_NOOP("ColourWorkspace", "Change horizontal axis type"));
    horizontalRow->addWidget(horizontalAxis_);
    horizontalRow->addWidget(horizontalAxisChooser_);
    grid->addLayout(horizontalRow, 1, 1);
    upper->addLayout(grid);
    top->addLayout(upper);

    top->addWidget(line(form, "mainHDivider_", QFrame::HLine));

    auto* lower = new QHBoxLayout;
    lower->setSpacing(4);
    histogramMode_ = toolButton(form, "histogramMode_", ":/images/cws_histogram_mode.png", QSize(32, 16),
                                QT_TRANSLATE_NOOP("ColourWorkspace", "Show histogram mode"));
    colourMapMode_ = toolButton(form, "colourMapMode_", ":/images/cws_colourmap_mode.png", QSize(32, 16),
                                QT_TRANSLATE_NOOP("ColourWorkspace", "Show 2D color map"));
    // Auto-exclusive buttons with the same parent act as one group, so checking one mode unchecks
    // the other. The view buttons share that parent but are not auto-exclusive and toggle
    // independently. Another auto-exclusive button placed directly on the form would join this
    // group.
    for (QToolButton* mode : {histogramMode_, colourMapMode_}) {
        mode->setCheckable(true);
        mode->setAutoExclusive(true);
        lower->addWidget(mode);
    }
    // An exclusive group starts with nothing checked, so one mode has to be set here.
    histogramMode_->setChecked(true);
    lower->addWidget(line(form, "vLine1", QFrame::VLine));
    resolutionLabel_ = label(form, "resolutionLabel_", QT_TRANSLATE_NOOP("ColourWorkspace", "Resolution:"));
    lower->addWidget(resolutionLabel_);
    lower->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    coarseLabel_ = label(form, "coarseLabel_", QT_TRANSLATE_NOOP("ColourWorkspace", "Coarse"));
    lower->addWidget(coarseLabel_);
    colourBits_ = new QSlider(Qt::Horizontal, form);
    colourBits_->setObjectName(QStringLiteral("colourBits_"));
    // The range has five steps, from 4 at the coarse end to 8 at the fine end. A page step from
    // the initial 5 goes to 7, and the next one stops at 8 instead of 9.
    colourBits_->setRange(4, 8);
    colourBits_->setValue(5);
    colourBits_->setPageStep(2);
    // While the handle is dragged, valueChanged waits for the release, so listeners act once per
    // drag and not at every step passed.
    colourBits_->setTracking(false);
    colourBits_->setTickPosition(QSlider::TicksBelow);
    colourBits_->setTickInterval(1);
    colourBits_->setMinimumWidth(45);
    colourBits_->setMaximumWidth(400);
    colourBits_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    colourBits_->setToolTip(QCoreApplication::translate("ColourWorkspace", "Set Color Workspace resolution"));
    // The stretch factor gives the slider the spare width first, up to its maximum of 400 pixels.
    lower->addWidget(colourBits_, 1);
    fineLabel = label(form, "fineLabel", QT_TRANSLATE_NOOP("ColourWorkspace", "Fine"));
    lower->addWidget(fineLabel);
    lower->addWidget(line(form, "vLine2", QFrame::VLine));
    viewLabel_ = label(form, "viewLabel_", QT_TRANSLATE_NOOP("ColourWorkspace", "Views:"));
    lower->addWidget(viewLabel_);
    viewUnassigned_ = viewButton(form, "viewUnassigned_", ":/images/grey-eye-16x16.png",
                                 QT_TRANSLATE_NOOP("ColourWorkspace", "Show unassigned colors"));
    viewKeep_ = viewButton(form, "viewKeep_", ":/images/green-eye-16x16.png",
                           QT_TRANSLATE_NOOP("ColourWorkspace", "Show Keep colors"));
    viewDrop_ = viewButton(form, "viewDrop_", ":/images/red-eye-16x16.png",
                           QT_TRANSLATE_NOOP("ColourWorkspace", "Show Delete colors"));
    viewBlend_ = viewButton(form, "viewBlend_", ":/images/blue-eye-16x16.png",
                            QT_TRANSLATE_NOOP("ColourWorkspace", "Show Blend colors"));
    for (QToolButton* view : {viewUnassigned_, viewKeep_, viewDrop_, viewBlend_})
        lower->addWidget(view);
    // Takes up width that the slider cannot use, so the view buttons stay next to each other in a
    // wide panel.
    lower->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(lower);

    // A new check box is unchecked. ColourWorkspace::goTo reads its state at each assignment, so a
    // change affects later strokes and not those already submitted.
    autoBlend = new QCheckBox(QCoreApplication::translate("ColourWorkspace", "Add blend mask automatically"), form);
    autoBlend->setObjectName(QStringLiteral("autoBlend"));
    top->addWidget(autoBlend);
}
