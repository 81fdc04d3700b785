#include "model/GmBrushing.h"

#include "model/GmModel.h"

GmBrushing::GmBrushing(const QColor& colour) : brushing_(colour)
{
    GmModel::instance()->addStroke(this);
}

GmBrushing::~GmBrushing()
{
    if (GmModel::exists())
        GmModel::instance()->removeStroke(this);
}
