/*
 * Edits the blend mask width and the blend ratio of one record, converting between stored floats
 * and the positions of a combo and a slider. readOptions moves the controls to a record and stores
 * the snapped values back; user changes run through the private slots into the record that
 * editedRecord picks. At the image level a ratio change is also announced through the model, and
 * imageBlendRatioChangedSlot copies such a ratio into the patches that track the image. Two flags,
 * one per widget and one shared by all widgets of the class, tell a programmatic slider move from
 * a user's, because only the latter may release the lock box.
 */
#include "options/CommonBlendOptsWidget.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "values/BlendingOptions.h"
#include "options/BlendingTexts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {
const QString Group = QStringLiteral("BlendingOptions");
// Index for index the values of widthLabels_, so both lists must change together, as must the
// count of 4 in widthIndexFor and widthValue.
const float WidthValues[] = {0.0f, 0.15f, 0.75f, 1.5f};
// Indexed by slider step, which is why LastStep must stay the last index of this table.
const char* const RatioLabels[] = {"5:0", "4:1", "3:1", "2:1", "1:1", "1:2", "1:3", "1:4", "0:5"};
constexpr int LastStep = 8;
}

bool CommonBlendOptsWidget::imageRatioUpdating = false;

// The labels are set before ensureBuilt because the build methods read them. The widget starts
// disabled and imageChangedSlot enables it when an image arrives.
CommonBlendOptsWidget::CommonBlendOptsWidget(GmModel* model, bool persistent, bool imageLevel)
    : BlendOptsWidget(model, persistent), imageLevel_(imageLevel)
{
    widthLabels_ = QStringList{tr("None"), tr("Thin"), tr("Medium"), tr("Thick")};
    widthName_ = tr("Blend Mask Width");
    ratioName_ = tr("Intelligent Blending");
    setEnabled(false);
    connect(model, &GmModel::tellImageChanged, this, &CommonBlendOptsWidget::imageChangedSlot);
    ensureBuilt();
}

CommonBlendOptsWidget::~CommonBlendOptsWidget()
{
    // The preference's value at exit decides whether the controls write.
    const bool write = writesSettings();
    // Child widgets are destroyed in the base destructors, after this body, so they still find the
    // flag set here.
    if (widthBox_)
        widthBox_->persist = write;
    if (ratioSlider_)
        ratioSlider_->persist = write;
}

int CommonBlendOptsWidget::widthIndexFor(float width)
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(WidthValues[i] - width) < std::fabs(WidthValues[best] - width))
            best = i;
    return best;
}

// An index outside the table, such as the -1 of a combo without a selection, counts as None.
float CommonBlendOptsWidget::widthValue(int index)
{
    return index >= 0 && index < 4 ? WidthValues[index] : WidthValues[0];
}

// Adding 0.5 and truncating rounds to the nearest step. A ratio of 0.7 gives 8 * 0.3 + 0.5 = 2.9,
// hence step 2, which ratioForStep turns into 0.75.
int CommonBlendOptsWidget::stepForRatio(float ratio)
{
    const float share = 1.0f - ratio;
    const double position = 8.0 * double(share) + 0.5;
    // Far outside 0..1 (or NaN) the product would not fit an int.
    if (!(position >= 0.0))
        return 0;
    if (position >= LastStep)
        return LastStep;
    return int(position);
}

// Eighths are exact in a float, so a step from 0 to 8 survives the trip through stepForRatio
// unchanged.
float CommonBlendOptsWidget::ratioForStep(int step)
{
    return 1.0f - float(step) / 8.0f;
}

void CommonBlendOptsWidget::buildControls(QBoxLayout* layout)
{
    const bool persist = writesSettings();
    widthRow_ = buildWidthRow(persist);
    layout->addWidget(widthRow_);
    buildRatioBox(persist);
    layout->addWidget(ratioBox_);
}

QWidget* CommonBlendOptsWidget::buildWidthRow(bool persist)
{
    auto* row = new QWidget;
    built_.add(row);
    row->setToolTip(tr("Thickness of automatically created blend mask"));
    row->setWhatsThis(blendMaskWidthHelp(widthName_));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(widthName_ + QStringLiteral(": ")));
    widthBox_ = new PersistentCombo(Group, QStringLiteral("Blend Mask Width"), tr("Thin"), persist);
    built_.add(widthBox_);
    // The restored text is the only item; the labels replace it and the
    // restored one is selected again when it is still a label.
    const QString restored = widthBox_->currentText();
    widthBox_->removeItem(widthBox_->currentIndex());
    widthBox_->addItems(widthLabels_);
    // A stored text that is no current label, for example one saved in another interface language,
    // gives -1; the combo then stays on the first item added.
    const int index = widthLabels_.indexOf(restored);
    if (index >= 0)
        widthBox_->setCurrentIndex(index);
    // The activated signal comes only from the user, not from setCurrentIndex. That is why
    // readOptions stores the width itself.
    connect(widthBox_, QOverload<int>::of(&QComboBox::activated), this,
            &CommonBlendOptsWidget::autoBlueWidthChangedSlot);
    rowLayout->addWidget(widthBox_);
    return row;
}

void CommonBlendOptsWidget::buildRatioBox(bool persist)
{
    ratioBox_ = new QGroupBox;
    built_.add(ratioBox_);
    ratioBox_->setToolTip(tr("Ratio of Feather and Smart blending across the edge"));
    ratioBox_->setWhatsThis(intelligentBlendingHelp(ratioName_));
    auto* boxLayout = new QVBoxLayout(ratioBox_);
    auto* sliderRow = new QHBoxLayout;
    boxLayout->addLayout(sliderRow);
    sliderRow->addWidget(new QLabel(tr("Feather  ")));
    ratioSlider_ = new PersistentSlider(Group, QStringLiteral("Intelligent Blending"), 0, persist);
    built_.add(ratioSlider_);
    ratioSlider_->setOrientation(Qt::Horizontal);
    ratioSlider_->setRange(0, LastStep);
    ratioSlider_->setSingleStep(1);
    // Connected after the range is set, so clamping a restored value does not run the slot while
    // the box is half built.
    connect(ratioSlider_, &QSlider::valueChanged, this, &CommonBlendOptsWidget::blendRatioChangedBySliderSlot);
    sliderRow->addWidget(ratioSlider_);
    sliderRow->addWidget(new QLabel(tr("  Smart")));
    // The image has nothing to follow, so lockBox_ stays null here and the other methods test it
    // before use.
    if (imageLevel_)
        return;
    auto* lockRow = new QHBoxLayout;
    boxLayout->addLayout(lockRow);
    lockRow->addStretch();
    lockBox_ = new QCheckBox(tr("Use setting from entire image"));
    built_.add(lockBox_);
    lockBox_->setToolTip(tr("Lock Patch %1 to whole image Intelligent Blending").arg(ratioName_));
    // The clicked signal is not sent by setChecked, so readOptions and the slider slot can move
    // the box without running this slot.
    connect(lockBox_, &QCheckBox::clicked, this, &CommonBlendOptsWidget::useBlendRatioFromImageSlot);
    lockRow->addWidget(lockBox_);
    lockRow->addStretch();
}

// Reading also changes the record: a width of 0.5 shows as Medium and is stored as 0.75. A null
// record leaves the controls as they are.
void CommonBlendOptsWidget::readOptions(BlendingOptions* record)
{
    ensureBuilt();
    if (!record)
        return;
    const int width = widthIndexFor(record->autoBlueWidth);
    widthBox_->setCurrentIndex(width);
    record->autoBlueWidth = widthValue(width);
    const int step = stepForRatio(record->blendRatio);
    // setValue sends valueChanged before it returns, so the flag covers exactly this move and the
    // slider slot leaves the lock alone.
    reading_ = true;
    ratioSlider_->setValue(step);
    reading_ = false;
    if (lockBox_)
        lockBox_->setChecked(record->isPatchBlendRatioTrackingImage);
    // Titles the box and stores the ratio even when the slider did not move.
    updateBlendRatio(step);
}

void CommonBlendOptsWidget::writeOptions(BlendingOptions* record)
{
    if (!record)
        return;
    record->autoBlueWidth = widthValue(widthBox_->currentIndex());
    record->blendRatio = ratioForStep(ratioSlider_->value());
    record->isPatchBlendRatioTrackingImage = lockBox_ && lockBox_->isChecked();
}

// May be null when there is nothing to edit; callers test the result.
BlendingOptions* CommonBlendOptsWidget::editedRecord() const
{
    return imageLevel_ ? imageRecord() : currentRecord();
}

void CommonBlendOptsWidget::updateBlendRatio(int step)
{
    // The step indexes RatioLabels, so it is clamped first. Step 3, for instance, titles the box
    // with "2:1" and stores 0.625.
    step = std::min(std::max(step, 0), LastStep);
    ratioBox_->setTitle(QStringLiteral("%1:    %2").arg(ratioName_, QLatin1String(RatioLabels[step])));
    const float ratio = ratioForStep(step);
    BlendingOptions* record = editedRecord();
    if (record)
        record->blendRatio = ratio;
    // Sent after the ratio is stored, so a receiver that reads the image's record finds the new
    // value. It goes out even when there is no record.
    if (imageLevel_)
        emit model()->imageBlendRatioChanged(ratio);
}

void CommonBlendOptsWidget::autoBlueWidthChangedSlot(int index)
{
    if (BlendingOptions* record = editedRecord())
        record->autoBlueWidth = widthValue(index);
}

void CommonBlendOptsWidget::blendRatioChangedBySliderSlot(int step)
{
    if (imageLevel_) {
        // The flag works for receivers called directly, before the emit inside updateBlendRatio
        // returns; a queued receiver would run after it is cleared.
        imageRatioUpdating = true;
        updateBlendRatio(step);
        imageRatioUpdating = false;
        return;
    }
    updateBlendRatio(step);
    // The user moved the patch's own ratio: it no longer follows the image,
    // in the box and in the record alike (else the image's next move would
    // overwrite the ratio the user just chose).
    if (!imageRatioUpdating && !reading_ && lockBox_ && lockBox_->isChecked()) {
        lockBox_->setChecked(false);
        // setChecked does not send clicked, so useBlendRatioFromImageSlot does not run and the
        // record's flag has to be cleared here.
        if (BlendingOptions* record = currentRecord())
            record->isPatchBlendRatioTrackingImage = false;
    }
}

void CommonBlendOptsWidget::useBlendRatioFromImageSlot(bool checked)
{
    BlendingOptions* record = currentRecord();
    BlendingOptions* image = imageRecord();
    if (!record)
        return;
    // Unlocking copies nothing: the patch keeps the ratio it last had and goes on from there.
    if (checked && image)
        record->blendRatio = image->blendRatio;
    // Must be set before readOptions, which sets the lock box from this flag and would otherwise
    // undo the user's click.
    record->isPatchBlendRatioTrackingImage = checked;
    readOptions(record);
}

// Writes straight into the records, since only the active patch has controls to go through; the
// closing readOptions then brings those controls up to date.
void CommonBlendOptsWidget::imageBlendRatioChangedSlot(float ratio)
{
    for (ArrowTarget* target : model()->regions()) {
        GmRegion* patch = target->asRegion();
        if (patch && patch->blending().options.isPatchBlendRatioTrackingImage)
            patch->blending().options.blendRatio = ratio;
    }
    readOptions(currentRecord());
}

// Only the ratio box is switched; the mask width stays usable.
void CommonBlendOptsWidget::enableStandardBlendingSlot(bool enabled)
{
    ratioBox_->setEnabled(enabled);
}

void CommonBlendOptsWidget::imageChangedSlot(const OvSourceImage* image)
{
    setEnabled(image != nullptr);
    readOptions(imageRecord());
}
