// EdgeDetectionOptions: the record shown, the button states and the slots.
#include "options/EdgeDetectionOptions.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QToolButton>

// Only redirects the pointers; showing the values is left to the caller. record_ is a QPointer and
// becomes null when the record is destroyed, while holder_ is a plain pointer, so methods test
// record_ before they call into holder_.
void EdgeDetectionOptions::bind(SegmentationStuff* holder)
{
    holder_ = holder;
    record_ = holder ? &holder->options() : nullptr;
}

// A slider that moves answers through its change slot, which writes to record_. The argument
// should therefore be the bound record, as it is in the calls here.
void EdgeDetectionOptions::showOptions(EDOs* record)
{
    if (!record)
        return;
    emit setSensitivity(record->sensitivity.value);
    emit setWidth(record->width.value);
    // Only "on" is sent, since the exclusive group clears the other two buttons. A value outside
    // the three leaves the choice as it was.
    switch (record->contrast.value) {
    case EDOs::LowContrast: emit setEdgeContrastLow(true); break;
    case EDOs::MediumContrast: emit setEdgeContrastMedium(true); break;
    case EDOs::HighContrast: emit setEdgeContrastHigh(true); break;
    default: break;
    }
    switch (record->texture.value) {
    case EDOs::FineTexture: emit setTextureFilterFine(true); break;
    case EDOs::MediumTexture: emit setTextureFilterMedium(true); break;
    case EDOs::CoarseTexture: emit setTextureFilterCoarse(true); break;
    default: break;
    }
    // Needed even after the signals above: a slider already in place reports no change, and the
    // radio buttons report only clicks.
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::loadPersistedValues(SegmentationStuff* holder)
{
    bind(holder);
    if (!record_)
        return;
    record_->sensitivity.value = sensitivitySlider_->value();
    record_->width.value = widthSlider_->value();
    // High, Medium, Low give 2, 1, 0; Coarse, Medium, Fine give 2, 1, 0 too,
    // but the texture is read from the Fine end first.
    for (int i = 0; i < 3; ++i) {
        if (optionButtons_[i]->isChecked()) {
            record_->contrast.value = 2 - i;
            break;
        }
    }
    // The number is 5 minus the index: Coarse at 3 gives 2, Fine at 5 gives 0. With no button
    // checked the record keeps its value.
    for (int i = 5; i >= 3; --i) {
        if (optionButtons_[i]->isChecked()) {
            record_->texture.value = 5 - i;
            break;
        }
    }
}

void EdgeDetectionOptions::setEnablednessOfButtons()
{
    if (!record_ || !holder_) {
        defaultsButton_->setEnabled(false);
        applyButton_->setEnabled(false);
        revertButton_->setEnabled(false);
        return;
    }
    const bool changed = record_->isChanged();
    defaultsButton_->setEnabled(record_->isNotDefault());
    // Apply is also offered for unchanged options when the holder has no analysed session and none
    // is running, so a cancelled first analysis can be started again.
    applyButton_->setEnabled(changed || (!holder_->hasAnalysedSession() && !holder_->isAnalysing()));
    // Revert needs a holder with settings of its own: the image's, or one that is checked.
    const bool separate = holder_ == model_->imageSmeg() || holder_->isChecked();
    revertButton_->setEnabled(changed && separate);
}

void EdgeDetectionOptions::analyseHolder(SegmentationStuff* holder)
{
    holder->analyse();
    setEnablednessOfButtons();
    // The connection belongs to this one command and ends with it. Without a running command the
    // button states set above stand.
    if (ZeCmdAnalyseImage* command = holder->runningAnalysis())
        connect(command, &QObject::destroyed, this, &EdgeDetectionOptions::setEnablednessOfButtons);
}

void EdgeDetectionOptions::applyValuesSlot()
{
    if (record_ && holder_) {
        // Comes before the analysis, because analyseHolder refreshes the buttons and must find the
        // values already stashed as applied.
        record_->stashApplied();
        analyseHolder(holder_);
        showOptions(record_);
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::resolutionChangedSlot(int oldFactor, int factor)
{
    if (!record_)
        return;
    // Showing the new width runs widthChangedSlot when the slider moves.
    record_->adaptWidthToResolution(oldFactor, factor);
    // Also refreshes the buttons when the adapted width leaves the slider where it was.
    showOptions(record_);
}

// An opened image only enables the panel; the binding follows in sessionHasBegunSlot. On closing,
// the panel is unbound first, so the button update finds no record and turns all three off.
void EdgeDetectionOptions::imageChangedSlot(const OvSourceImage* image)
{
    if (image) {
        setEnabled(true);
        return;
    }
    setEnabled(false);
    bind(nullptr);
    setEnablednessOfButtons();
}

// Concerns only a panel bound to the image's holder: it is disabled while the active patch has a
// checked segmentation of its own. With no active patch it is enabled.
void EdgeDetectionOptions::activeRegionChangedSlot(GmRegion* region)
{
    if (!holder_ || holder_ != model_->imageSmeg())
        return;
    const bool separate = region && region->smeg() && region->smeg()->isChecked();
    setEnabled(!separate);
}

void EdgeDetectionOptions::sessionHasBegunSlot()
{
    SegmentationStuff* image = model_->imageSmeg();
    // Bound before the analysis starts, because the button update in analyseHolder looks at
    // holder_ and record_.
    bind(image);
    showOptions(record_);
    if (image)
        analyseHolder(image);
}

void EdgeDetectionOptions::revertValuesSlot()
{
    if (record_) {
        // Changes the record and the controls but starts no analysis; that takes Apply. The same
        // holds for setDefaultsSlot.
        record_->revert();
        showOptions(record_);
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::setDefaultsSlot()
{
    if (record_) {
        record_->setDefaults();
        showOptions(record_);
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::contrastChanged(int id)
{
    if (record_)
        record_->contrast.value = id;
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::textureFilterChanged(int id)
{
    if (record_)
        record_->texture.value = id;
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::widthChangedSlot(int width)
{
    if (record_)
        record_->setShownWidth(width, model_->resolution());
    // The resolution goes along because the shown width depends on it; the other three options are
    // stored as plain values.
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::sensitivityChangedSlot(int sensitivity)
{
    if (record_)
        record_->sensitivity.value = sensitivity;
    // Runs without a record too, which the constructor relies on for the first title. A value of
    // 10 gives "Number of Edges:    10 %"; the last percent sign has no digit after it and stays
    // as text.
    sensitivityBox_->setTitle(QStringLiteral("%1:    %2 %").arg(sensitivityLabel_).arg(sensitivity));
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::toggleAdvanced()
{
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // whole panel is out of sight, and the toggle would go the wrong way.
    const bool show = contrastBox_->isHidden();
    contrastBox_->setVisible(show);
    textureBox_->setVisible(show);
    advancedButton_->setIcon(QIcon(show ? QStringLiteral(":images/2arrow-hide-icon-16x16.png")
                                        : QStringLiteral(":images/2arrow-show-icon-16x16.png")));
    advancedButton_->setToolTip(show ? tr("Hide the advanced options") : tr("Show the advanced options"));
}
