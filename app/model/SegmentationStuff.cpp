/*
 * Keeps the edge-detection options and analysis results for the whole image, or for one patch when
 * there is an owner. analyse applies the options and submits a command, which is tracked by a
 * QPointer that becomes null once the command is deleted. sessionChanged turns the analysis
 * session into outlines and asks for a repaint.
 */
#include "model/SegmentationStuff.h"

#include "model/GmModel.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZembraThread.h"

#include "zembra.h"

SegmentationStuff::SegmentationStuff(GmModel* model, GmRegion* owner) : model_(model), owner_(owner)
{
    // An owner requires a model, since the starting options are copied from the model's image
    // holder.
    if (owner) {
        options_ = model->imageSmeg()->options();
        options_.revert();
    }
}

SegmentationStuff::SegmentationStuff(GmModel* model, const QVariant& saved, GmRegion* owner)
    : model_(model), owner_(owner), options_(saved.toMap().value(QStringLiteral("edos_")))
{
    const QVariant checked = saved.toMap().value(QStringLiteral("isChecked_"));
    // A value that is no bool is converted; one that cannot be reads false.
    checked_ = checked.type() == QVariant::Bool ? checked.toBool()
                                                : (checked.canConvert<bool>() && checked.toBool());
}

SegmentationStuff::SegmentationStuff(const SegmentationStuff&) : QObject() {}

SegmentationStuff::~SegmentationStuff() = default;

QVariant SegmentationStuff::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("isChecked_"), checked_);
    map.insert(QStringLiteral("edos_"), options_.toVariant());
    return map;
}

void SegmentationStuff::setChecked(bool checked)
{
    checked_ = checked;
    if (model_)
        emit model_->smegChanged();
}

ZeCmdAnalyseImage* SegmentationStuff::runningAnalysis() const
{
    return static_cast<ZeCmdAnalyseImage*>(runningAnalysis_.data());
}

bool SegmentationStuff::isAnalysing() const
{
    return !runningAnalysis_.isNull();
}

bool SegmentationStuff::hasAnalysedSession() const
{
    // A running analysis writes these fields on the command thread (and
    // clears `analysed` first): until it has finished the answer is no.
    if (isAnalysing())
        return false;
    return analysisSession_ && analysisSession_->analysed && analysisSession_->outlines;
}

void SegmentationStuff::analyse()
{
    GmModel* model = model_;
    // Committed before the command is created, so that the new analysis starts from the applied
    // options.
    options_.commit();
    ZembraThread* thread = ZembraThread::instance();
    // The previous command is cancelled while the pointer still refers to it; from then on
    // isAnalysing follows the new one.
    if (thread && runningAnalysis())
        thread->cancelCommand(runningAnalysis());
    auto* command = new ZeCmdAnalyseImage(model, owner_, this);
    runningAnalysis_ = command;
    if (!owner_)
        emit model->imageAnalysisHasBegun();
    // Without an engine thread the command is deleted at once. That clears runningAnalysis_, so
    // listeners to smegChanged below find no analysis running.
    if (thread)
        thread->submit(command);
    else
        delete command;
    emit model->smegChanged();
}

void SegmentationStuff::sessionChanged()
{
    outlines_.build(analysisSession_, model_ ? model_->resolution() : 1);
    if (model_)
        model_->signalDirtyImageSlot(WithPatchPreview);
}
