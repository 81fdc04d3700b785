/*
 * Paints mask statuses with a brush. strokeTo() supplies the stroke to draw into, and
 * finishStroke() wraps it in a ZeCmdSelect with the tool's status, its scope as a select mode, and
 * the statuses it may overwrite. Those come from the protect boxes that createOptionsPage()
 * builds. A stroke that begins outside the active patch puts that patch aside, and finishStroke()
 * makes it active again; stroke_ and patchLeft_ carry this state from one call to the other.
 */
#include "workspace/SelectTool.h"

#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZeCmdSelect.h"
#include "values/PersistentWidget.h"
#include "workspace/HelpLinks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include "zembra.h"

namespace {

// The brush's reach as the engine's selection mode: exact paints the
// stroke's pixels, local grows through the regions it touches, global takes
// every region it touches.
ZeSelectMode selectModeOf(int scope)
{
    switch (scope) {
    case SelectTool::Local: return ZE_SELECT_GROW;
    case SelectTool::Global: return ZE_SELECT_LABELS;
    // Exact lands here, and so does a value outside the enum.
    default: return ZE_SELECT_PAINT;
    }
}

}  // namespace

SelectTool::SelectTool(GmModel* model, int maskStatus, int scope, const QString& name, const QString& displayName,
                       const QIcon& icon, const QString& shortcutText, const QString& tipText,
                       QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
                       ToolOptions* optionsPanel)
    : BrushingTool(model, name, displayName, icon, shortcutText, tipText, actionGroup, actionHost, toolBarOrButton,
                   optionsPanel),
      maskStatus_(maskStatus), scope_(scope)
{
}

SelectTool::~SelectTool() = default;

int SelectTool::maskStatus() const
{
    return maskStatus_;
}

int SelectTool::scope() const
{
    return scope_;
}

bool SelectTool::mayChangeKeep() const
{
    // The box pointer is null until createOptionsPage() has run, and a missing box protects
    // nothing. The Delete and Blend versions follow the same rule.
    return !protectKeep_ || !protectKeep_->isChecked();
}

bool SelectTool::mayChangeDelete() const
{
    return !protectDelete_ || !protectDelete_->isChecked();
}

bool SelectTool::mayChangeBlend() const
{
    return !protectBlend_ || !protectBlend_->isChecked();
}

bool SelectTool::isFlooding() const
{
    // Reads scope_ and not the virtual scope(), while finishStroke() uses scope(); a subclass that
    // overrides one must keep the other in step.
    return scope_ != Exact;
}

bool SelectTool::protectKeepDefault() const
{
    // createOptionsPage() passes this to the Keep box as its default value; a subclass can
    // override it.
    return false;
}

bool SelectTool::protectDeleteDefault() const
{
    return false;
}

bool SelectTool::protectBlendDefault() const
{
    return false;
}

bool SelectTool::isUsable() const
{
    GmModel* model = this->model();
    if (!model->sourceImage())
        return false;
    // An Exact brush works without segmentation, so having an image is enough for it.
    if (!isFlooding())
        return true;
    const GmRegion* patch = model->activeRegion();
    // The active patch's own segmentation applies only while it is checked; otherwise the image's
    // does. The result can still be null, which the return line tests.
    const SegmentationStuff* smeg =
        patch && patch->smeg() && patch->smeg()->isChecked() ? patch->smeg() : model->imageSmeg();
    return smeg && (smeg->hasAnalysedSession() || smeg->isAnalysing());
}

int SelectTool::targetDrawMode(ArrowTarget* target) const
{
    return target && target->isActive() ? PaintFoundEdges : PaintOutline;
}

int SelectTool::changeableMask() const
{
    // With only the Keep box checked this gives ZE_UNASSIGNED | ZE_DROP | ZE_BLEND, so existing
    // Keep pixels stay as they are. ZE_UNASSIGNED is in the mask whatever the boxes say.
    return ZE_UNASSIGNED | (mayChangeKeep() ? ZE_KEEP : 0) | (mayChangeDelete() ? ZE_DROP : 0) |
           (mayChangeBlend() ? ZE_BLEND : 0);
}

QCheckBox* SelectTool::protectBox(int status) const
{
    // A status that has no box, such as ZE_UNASSIGNED, gives null, and so does a call made before
    // the options page is built.
    switch (status) {
    case ZE_KEEP:
        return protectKeep_;
    case ZE_DROP:
        return protectDelete_;
    case ZE_BLEND:
        return protectBlend_;
    }
    return nullptr;
}

QWidget* SelectTool::createOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Protect Mask: ")));
    // "ToolOptions/KeepExactBrush/Keep" and the like.
    const QString group = QStringLiteral("ToolOptions/") + QString(name()).remove(QLatin1Char(' '));
    const QString tipPattern = tr("Protect any existing %1 Mask");
    // The text holds %1 twice, and the single arg() call in the loop fills both places.
    const QString whatsThis = tr("<p><b>Protect %1 Mask</b></p><p>Checking this prevents any existing <b>%1 "
                                 "Mask</b> from being changed when using this brush.</p>") +
                              learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Brush_Tools.htm"));
    // One row for each box. The loop stores the new widget through the row's box pointer, which is
    // how the protect members get set.
    const struct {
        const char* key;
        QString word;
        bool byDefault;
        QPointer<QCheckBox>* box;
        const char* slot;
    } boxes[] = {
        {"Keep", tr("Keep"), protectKeepDefault(), &protectKeep_, SLOT(protectKeepChangedSlot(int))},
        {"Delete", tr("Delete"), protectDeleteDefault(), &protectDelete_, SLOT(protectDeleteChangedSlot(int))},
        {"Blend", tr("Blend"), protectBlendDefault(), &protectBlend_, SLOT(protectComplexChangedSlot(int))},
    };
    for (const auto& entry : boxes) {
        // The settings key uses the untranslated word.
        QCheckBox* box = new PersistentWidget<QCheckBox, bool>(group, QLatin1String(entry.key), entry.byDefault, true);
        box->setText(entry.word);
        box->setToolTip(tipPattern.arg(entry.word));
        box->setStatusTip(tipPattern.arg(entry.word));
        box->setWhatsThis(whatsThis.arg(entry.word));
        // The slot comes from the table as a SLOT() string, so the string form of connect() is
        // needed. A renamed slot would show up only as a warning at run time.
        connect(box, SIGNAL(stateChanged(int)), this, entry.slot);
        layout->addWidget(box);
        *entry.box = box;
    }
    return page;
}

Brushing* SelectTool::strokeTo(const ImagePointF& p)
{
    GmModel* model = this->model();
    GmRegion* patch = model->activeRegion();
    // A point outside the active patch deactivates it, and patchLeft_ remembers it for
    // finishStroke(). A patch without a shape, or one that contains the point, stays active.
    if (patch && patch->shape() && !patch->shape()->contains(p)) {
        model->setActiveRegion(nullptr, 0);
        patchLeft_ = patch;
    }
    // A stroke that was never finished is emptied and used again, so the tool holds at most one.
    // The returned pointer refers into stroke_ and must not be used after finishStroke().
    if (stroke_)
        stroke_->brushing().clear();
    else
        stroke_ = new GmBrushing(model, maskColour());
    return &stroke_->brushing();
}

void SelectTool::finishStroke()
{
    GmModel* model = this->model();
    GmBrushing* stroke = stroke_;
    // Cleared before submitting, so that a later strokeTo() starts a new stroke and does not empty
    // the one the command owns.
    stroke_ = nullptr;
    if (stroke) {
        const QRectF bounds = stroke->brushing().boundingRect();
        // No command takes over an empty stroke, so it is deleted here.
        if (bounds.width() <= 0 || bounds.height() <= 0) {
            delete stroke;
        } else {
            // The command owns the stroke from here on.
            model->submit(new ZeCmdSelect(model, stroke, ZeStatus(changeableMask()), ZeStatus(maskStatus()),
                                          selectModeOf(scope()), brushStrength(), 0));
        }
    }
    // Runs for empty strokes too, so a mere click outside the patch does not leave it inactive. If
    // the patch was destroyed during the stroke, the QPointer is null and nothing is reactivated.
    if (patchLeft_) {
        GmRegion* patch = patchLeft_;
        patchLeft_ = nullptr;
        model->setActiveRegion(patch, 0);
    }
}
