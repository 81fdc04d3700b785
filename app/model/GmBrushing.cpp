/*
 * Ties a brush stroke's lifetime to its entry in the model's stroke list.
 */
#include "model/GmBrushing.h"

#include "model/GmModel.h"

GmBrushing::GmBrushing(GmModel* model, const QColor& colour) : model_(model), brushing_(model, colour)
{
    model->addStroke(this);
}

GmBrushing::~GmBrushing()
{
    if (model_)
        model_->removeStroke(this);
}
