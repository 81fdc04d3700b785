/*
 * Edits the two complex blending methods of a record through two checkable boxes and three
 * sliders. readOptions() moves a record into the controls, writeOptions() moves the controls into
 * a record, and user actions go through the slots straight into currentRecord(). The record is the
 * authority for the on/off state: the click slots change it first, and syncStandardBlending() then
 * copies it to both boxes and announces whether standard blending applies. Slider positions are
 * whole steps, so fractions are rounded on the way in.
 */
#include "options/RegionBlendOptsWidget.h"

#include "model/GmModel.h"
#include "values/BlendingOptions.h"
#include "options/BlendingTexts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {
constexpr int SliderMax = 99;

QHBoxLayout* sliderRow(QSlider* slider, const QString& left, const QString& right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(left));
    row->addWidget(slider);
    row->addWidget(new QLabel(right));
    return row;
}

// Shows the position counted from 1: slider values 0 to 99 appear as 1 to 100.
QString valueTitle(const QString& name, int value)
{
    return QStringLiteral("%1:    %2").arg(name).arg(value + 1);
}
}

// The names have to be in place before any control is built, since the builders and the value
// labels use them. A build started from the base constructor could not reach this class's
// buildControls() override.
RegionBlendOptsWidget::RegionBlendOptsWidget(GmModel* model) : BlendOptsWidget(model, false)
{
    keepName_ = tr("Keep Mask Color Palette Size");
    deleteName_ = tr("Delete Mask Color Palette Size");
    smoothnessName_ = tr("Edge Smoothness");
    choicesTitle_ = tr("Complex Hair Blending");
    edgeTitle_ = tr("Complex Edge Blending");
}

int RegionBlendOptsWidget::sliderValue(float fraction)
{
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 gives 49.5 + 0.5 = 50.
    // Going back, fraction(50) is about 0.505, which again maps to 50, so repeated round trips do
    // not drift.
    const float position = fraction * float(SliderMax) + 0.5f;
    // Written as a negated comparison so that NaN also ends up at 0. The limits are checked before
    // the conversion, because casting an out-of-range float to int is undefined; 1.0 gives 99.5
    // and is held at 99.
    if (!(position >= 0.0f))
        return 0;
    return position >= float(SliderMax) ? SliderMax : int(position);
}

float RegionBlendOptsWidget::fraction(int value)
{
    return float(value) * (1.0f / float(SliderMax));
}

QSlider* RegionBlendOptsWidget::makeSlider(const QString& tip)
{
    auto* slider = new QSlider(Qt::Horizontal);
    built_.add(slider);
    slider->setRange(0, SliderMax);
    slider->setSingleStep(1);
    slider->setToolTip(tip);
    return slider;
}

void RegionBlendOptsWidget::buildControls(QBoxLayout* layout)
{
    layout->addWidget(buildEdgeBox());
    layout->addWidget(buildChoicesBox());
    layout->addWidget(buildPreviewRow(), 0, Qt::AlignRight);
}

QGroupBox* RegionBlendOptsWidget::buildEdgeBox()
{
    edgeBox_ = new QGroupBox(edgeTitle_);
    built_.add(edgeBox_);
    edgeBox_->setCheckable(true);
    edgeBox_->setToolTip(tr("Check to use %1").arg(edgeTitle_));
    edgeBox_->setWhatsThis(complexEdgeHelp(edgeTitle_, smoothnessName_));
    // clicked is emitted for user actions and not for setChecked(), so syncStandardBlending() can
    // set the boxes without re-entering the click slots.
    connect(edgeBox_, &QGroupBox::clicked, this, &RegionBlendOptsWidget::membraneClickedSlot);
    auto* boxLayout = new QVBoxLayout(edgeBox_);
    smoothnessLabel_ = new QLabel(smoothnessName_);
    boxLayout->addWidget(smoothnessLabel_);
    smoothnessSlider_ = makeSlider(tr("Adjust the smoothness for %1").arg(edgeTitle_));
    // Unlike the click signal, valueChanged also fires when code moves the slider, so a setValue()
    // in readOptions() reaches the slot too.
    connect(smoothnessSlider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::membrane1ChangedSlot);
    boxLayout->addLayout(sliderRow(smoothnessSlider_, tr("Sharp  "), tr("  Smooth")));
    return edgeBox_;
}

QGroupBox* RegionBlendOptsWidget::buildChoicesBox()
{
    choicesBox_ = new QGroupBox(choicesTitle_);
    built_.add(choicesBox_);
    choicesBox_->setCheckable(true);
    choicesBox_->setToolTip(tr("Check to use %1").arg(choicesTitle_));
    choicesBox_->setWhatsThis(complexHairHelp(choicesTitle_, keepName_, deleteName_));
    connect(choicesBox_, &QGroupBox::clicked, this, &RegionBlendOptsWidget::choicesClickedSlot);
    auto* boxLayout = new QVBoxLayout(choicesBox_);
    const QString small = tr("Small") + QStringLiteral("  ");
    const QString large = QStringLiteral("  ") + tr("Large");
    keepLabel_ = new QLabel(keepName_);
    boxLayout->addWidget(keepLabel_);
    keepSlider_ = makeSlider(tr("Set the number of colors in keep palette of %1").arg(choicesTitle_));
    connect(keepSlider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::choices1ChangedSlot);
    boxLayout->addLayout(sliderRow(keepSlider_, small, large));
    deleteLabel_ = new QLabel(deleteName_);
    boxLayout->addWidget(deleteLabel_);
    deleteSlider_ = makeSlider(tr("Set the number of colors in delete palette of %1").arg(choicesTitle_));
    connect(deleteSlider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::choices2ChangedSlot);
    boxLayout->addLayout(sliderRow(deleteSlider_, small, large));
    return choicesBox_;
}

QWidget* RegionBlendOptsWidget::buildPreviewRow()
{
    auto* row = new QWidget;
    built_.add(row);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    QAction* preview = model()->patchAction(GmModel::PreviewAction);
    previewButton_ = new QToolButton;
    previewButton_->setIcon(preview->icon());
    previewButton_->setText(tr("Preview"));
    previewButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    previewButton_->setToolTip(preview->toolTip());
    previewButton_->setWhatsThis(preview->whatsThis());
    // Not the button's default action: that would replace "Preview" with
    // the action's longer text whenever the action changes.
    previewButton_->setEnabled(preview->isEnabled());
    // The button is the context object, so the connection ends with it and the lambda is not
    // called for a deleted button, even though the action belongs to the model and may outlive it.
    connect(preview, &QAction::changed, previewButton_, [this, preview] {
        previewButton_->setEnabled(preview->isEnabled());
    });
    // Clicks go through the action, so the button runs the same code as the action's other
    // triggers.
    connect(previewButton_, &QToolButton::clicked, preview, &QAction::trigger);
    rowLayout->addWidget(previewButton_);
    return row;
}

// Takes both states from the record, so turning one method on also clears the other's box.
// Standard blending is enabled only when both flags are false. The record must not be null.
void RegionBlendOptsWidget::syncStandardBlending(BlendingOptions* record)
{
    edgeBox_->setChecked(record->isMembrane);
    choicesBox_->setChecked(record->isChoices);
    emit enableStandardBlending(!record->isMembrane && !record->isChoices);
}

void RegionBlendOptsWidget::readOptions(BlendingOptions* record)
{
    // Comes before the null check so that the controls exist even when there is no record to show.
    ensureBuilt();
    if (!record)
        return;
    syncStandardBlending(record);
    // The labels and the record follow even when a slider stays put.
    const int keep = sliderValue(record->choices1);
    // setValue() emits only on a real change, hence the direct slot call after it. If the slider
    // did move, the slot runs twice with the same value. The slots store the rounded fraction in
    // currentRecord(), so a stored 0.5 becomes about 0.505 there.
    keepSlider_->setValue(keep);
    choices1ChangedSlot(keep);
    const int drop = sliderValue(record->choices2);
    deleteSlider_->setValue(drop);
    choices2ChangedSlot(drop);
    const int smoothness = sliderValue(record->membrane1);
    smoothnessSlider_->setValue(smoothness);
    membrane1ChangedSlot(smoothness);
}

// Reads the widgets directly, so the controls must have been built. The record gets the fractions
// of whole slider steps, and both flags as the boxes show them.
void RegionBlendOptsWidget::writeOptions(BlendingOptions* record)
{
    if (!record)
        return;
    record->isChoices = choicesBox_->isChecked();
    record->isMembrane = edgeBox_->isChecked();
    record->choices1 = fraction(keepSlider_->value());
    record->choices2 = fraction(deleteSlider_->value());
    record->membrane1 = fraction(smoothnessSlider_->value());
}

// The label follows the slider even when there is no current record; only the store is skipped.
// Value 0 shows as 1 and is stored as 0.0. The other two slider slots work the same way.
void RegionBlendOptsWidget::choices1ChangedSlot(int value)
{
    keepLabel_->setText(valueTitle(keepName_, value));
    if (BlendingOptions* record = currentRecord())
        record->choices1 = fraction(value);
}

void RegionBlendOptsWidget::choices2ChangedSlot(int value)
{
    deleteLabel_->setText(valueTitle(deleteName_, value));
    if (BlendingOptions* record = currentRecord())
        record->choices2 = fraction(value);
}

void RegionBlendOptsWidget::membrane1ChangedSlot(int value)
{
    smoothnessLabel_->setText(valueTitle(smoothnessName_, value));
    if (BlendingOptions* record = currentRecord())
        record->membrane1 = fraction(value);
}

void RegionBlendOptsWidget::choicesClickedSlot(bool on)
{
    BlendingOptions* record = currentRecord();
    if (!record)
        return;
    record->isChoices = on;
    if (on) {
        // Cleared before the warning, so the record never has both methods on while the modal box
        // lets other events run. Turning the method off leaves isMembrane alone.
        record->isMembrane = false;
        showSpeedWarning();
        // The modal box ran the event loop: the active patch may have gone.
        record = currentRecord();
        if (!record)
            return;
    }
    // After the warning this may be a different record from the one changed above; the boxes then
    // show that record's state.
    syncStandardBlending(record);
}

void RegionBlendOptsWidget::membraneClickedSlot(bool on)
{
    BlendingOptions* record = currentRecord();
    if (!record)
        return;
    record->isMembrane = on;
    // Only switching on touches the other method. Switching off leaves isChoices as it was, and if
    // both are now off, the sync enables standard blending again.
    if (on)
        record->isChoices = false;
    syncStandardBlending(record);
    // Both flags follow the box in either direction, whereas choicesClickedSlot() leaves them
    // untouched. They are stored after the sync, so slots connected directly to
    // enableStandardBlending still see the earlier values.
    record->fgChecked = on;
    record->bgChecked = on;
}
