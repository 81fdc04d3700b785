/*
 * Keeps the panel in step with the model's active patch and writes the user's clicks back. In one
 * direction, model signals reach activeRegionChangedSlot and protectionChangedSlot, and showRegion
 * fills the widgets from the patch's records. In the other, the two click slots store the new
 * check state and leave the widgets to be read again from what was stored. The tabs have to be
 * built before the signals are connected, because separateBox_ is null until buildEdgeFindingTab
 * has run.
 */
#include "options/RegionalProperties.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/SegmentationStuff.h"
#include "options/CommonBlendOptsWidget.h"
#include "options/EdgeDetectionOptions.h"
#include "values/OptionLabels.h"
#include "options/RegionBlendOptsWidget.h"
#include "workspace/HelpLinks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString PatchesPage = QStringLiteral("4-Orvane_Tools/Working_with_Regions.htm");
}

// The edge panel and the two blending widgets are created without a parent; they get one when the
// tab builders put them into a layout.
RegionalProperties::RegionalProperties(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(QStringLiteral("Patch Properties"), tr("Patch Properties"), actionHost, shortcutText, mainWindow), model_(model),
      edgePanel_(new EdgeDetectionOptions(model, false)),
      commonBlending_(new CommonBlendOptsWidget(model, false, false)),
      regionBlending_(new RegionBlendOptsWidget(model)),
      pages_(new QStackedWidget)
{
    setModelForKeys(model);
    setResizable(false);

    auto* empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    emptyLayout->addWidget(new QLabel(tr("No Active Patch")), 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    // The order of the pages is fixed: activeRegionChangedSlot selects them by number, 0 for this
    // one and 1 for the patch page. The first page added is also the current one, so the panel
    // starts with the "No Active Patch" text.
    pages_->addWidget(empty);

    auto* patchPage = new QWidget;
    auto* patchLayout = new QVBoxLayout(patchPage);
    tabs_ = new QTabWidget;
    tabs_->addTab(buildEdgeFindingTab(), edgeFindingTitle());
    tabs_->addTab(buildBlendingTab(), edgeBlendingTitle());
    patchLayout->addWidget(tabs_);
    protectBox_ = new QCheckBox(tr("Protect Patch"));
    protectBox_->setToolTip(tr("Check to prevent mask(s) being changed in this Patch"));
    protectBox_->setWhatsThis(
        tr("<p><b>Protect Patch</b></p><p>Check the Protect Patch check box to prevent any further masking in that "
           "Patch. To edit a protected Patch uncheck the check box.</p><p><b><i>Consider:</i></b> Turning on "
           "Protect Patch once you are satisfied with masking inside a Patch. Otherwise masking <b>Local</b> and "
           "<b>Global</b> masks outside the Patch will affect your mask selections in the Patch.</p>") +
        learnMoreParagraph(PatchesPage));
    // Placed below the tabs and not inside one, so it stays in view whichever tab is open.
    patchLayout->addWidget(protectBox_);
    pages_->addWidget(patchPage);

    connect(model, &GmModel::activeRegionReady, this, &RegionalProperties::updateVisibilitySlot);
    connect(model, &GmModel::activeRegionChanged, this, &RegionalProperties::activeRegionChangedSlot);
    connect(model, &GmModel::protectionChanged, this, &RegionalProperties::protectionChangedSlot);
    // Both boxes use clicked, which setChecked does not emit. showRegion can therefore set them
    // from the patch without running these slots and writing the values back.
    connect(separateBox_, &QGroupBox::clicked, this, &RegionalProperties::regSmegCheckBoxStateChangedSlot);
    connect(protectBox_, &QCheckBox::clicked, this, &RegionalProperties::protectionCheckBoxClickedSlot);
    setWidget(pages_);
}

QWidget* RegionalProperties::buildEdgeFindingTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    separateBox_ = new QGroupBox(tr("Analyze Patch Separately"));
    separateBox_->setCheckable(true);
    separateBox_->setChecked(false);
    separateBox_->setToolTip(tr("Modify Edge Finding settings for this Patch"));
    separateBox_->setWhatsThis(tr("<p><b>Analyze Patch Separately</b></p><p>Applies a separate set of <b>Edge "
                                  "Finding</b> settings to a Patch&mdash;rather than those for the whole "
                                  "image.</p>") +
                               learnMoreParagraph(PatchesPage));
    auto* boxLayout = new QVBoxLayout(separateBox_);
    boxLayout->addWidget(edgePanel_);
    layout->addWidget(separateBox_);
    layout->addStretch();
    return tab;
}

QWidget* RegionalProperties::buildBlendingTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setSpacing(9);
    // Building comes first because the margins are set through regionBlending_->layout(), which
    // must exist by then.
    commonBlending_->ensureBuilt();
    regionBlending_->ensureBuilt();
    regionBlending_->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commonBlending_);
    layout->addWidget(regionBlending_);
    layout->addStretch();
    connect(model_, &GmModel::imageBlendRatioChanged, commonBlending_,
            &CommonBlendOptsWidget::imageBlendRatioChangedSlot);
    connect(regionBlending_, &RegionBlendOptsWidget::enableStandardBlending, commonBlending_,
            &CommonBlendOptsWidget::enableStandardBlendingSlot);
    return tab;
}

// A null patch leaves the widgets as they are. Otherwise both blending widgets get the same
// pointer into the patch, so they work on one record.
void RegionalProperties::showRegion(GmRegion* patch)
{
    if (!patch)
        return;
    BlendingOptions* record = &patch->blending().options;
    commonBlending_->readOptions(record);
    regionBlending_->readOptions(record);
    SegmentationStuff* holder = patch->smeg();
    // Bind before asking for shownRecord(), so that the record shown is the one of this patch's
    // holder.
    edgePanel_->bind(holder);
    edgePanel_->showOptions(edgePanel_->shownRecord());
    // A patch without a holder shows an unchecked box.
    separateBox_->setChecked(holder && holder->isChecked());
    // The edge panel enables itself for every new image; inside an
    // unchecked box it must stay off. Set here, it no longer follows the
    // box by itself, so every change of the box sets it.
    edgePanel_->setEnabled(separateBox_->isChecked());
    protectBox_->setChecked(patch->isProtected());
}

bool RegionalProperties::canShowEdges() const
{
    EDOs* record = edgePanel_->shownRecord();
    // The value 1 to 100 is scaled to 0 to 1. A value of 99 gives about 0.99 and passes; 100 gives
    // 99 * 0.01010101f, which rounds to 1.0f and fails. Without a record the answer is false.
    return record && float(record->sensitivity.value - 1) * 0.01010101f < 1.0f;
}

void RegionalProperties::updateVisibilitySlot()
{
    // A panel the user closed stays hidden even when a patch becomes active.
    setWantedVisible(!userClosed() && model_->activeRegion() != nullptr);
    updateVisibility();
}

void RegionalProperties::activeRegionChangedSlot(GmRegion* patch)
{
    if (!patch) {
        pages_->setCurrentIndex(0);
        return;
    }
    pages_->setCurrentIndex(1);
    showRegion(patch);
}

void RegionalProperties::protectionChangedSlot(GmRegion* patch)
{
    // Protection can change on a patch that is not shown; refreshing for it would replace the
    // active patch's values on screen.
    if (patch && patch == model_->activeRegion())
        showRegion(patch);
}

void RegionalProperties::regSmegCheckBoxStateChangedSlot()
{
    GmModel* model = model_;
    GmRegion* patch = model->activeRegion();
    // Without an active patch the click goes to the image's own holder.
    SegmentationStuff* holder = patch ? patch->smeg() : model->imageSmeg();
    if (!holder)
        return;
    // The holder is written first and the panel and box are then set from it, so what they show is
    // what the holder accepted.
    holder->setChecked(separateBox_->isChecked());
    edgePanel_->bind(holder);
    edgePanel_->showOptions(edgePanel_->shownRecord());
    separateBox_->setChecked(holder->isChecked());
    edgePanel_->setEnabled(holder->isChecked());
    // Sent after the new state is stored, so receivers that ask the holder see the new value.
    emit model->ownSmegStatusChanged(holder->owner());
    // Its own options apply at once; turning them off analyses nothing.
    if (holder->isChecked())
        edgePanel_->applyValuesSlot();
    model->signalDirtyImageSlot(NoPatchPreview);
}

void RegionalProperties::protectionCheckBoxClickedSlot(bool on)
{
    // Without an active patch the click stores nothing.
    if (GmRegion* patch = model_->activeRegion())
        patch->setProtected(on);
}
