#include "model/GmRegion.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"

#include <QBrush>
#include <QPen>

#include "zembra.h"

GmRegion::GmRegion() : smeg_(new SegmentationStuff(this)) {}

GmRegion::~GmRegion()
{
    delete smeg_;
}

bool GmRegion::isActive() const
{
    return GmModel::exists() && GmModel::instance()->activeRegion() == this;
}

void GmRegion::activate()
{
    GmModel::instance()->setActiveRegion(this, 1);
}

void GmRegion::deactivate()
{
    if (isActive())
        GmModel::instance()->setActiveRegion(nullptr, 1);
}

void GmRegion::setProtected(bool on)
{
    protected_ = on;
    emit GmModel::instance()->protectionChanged(this);
}

void GmRegion::setEdgesFromSession(const ZeSession* session)
{
    Shape* s = shape();
    if (!s)
        return;
    s->setEdges(session);
    emit GmModel::instance()->rectDirty(s->boundingRect(), DirtyShape);
}

const QImage* GmRegion::maskImage()
{
    Shape* s = shape();
    if (!s || !s->pixelState())
        return nullptr;
    PixelState* state = s->pixelState();
    if (!state->mask())
        state->setMask(*s, Qt::NoPen, QBrush(Qt::color1));
    return state->mask();
}

bool GmRegion::engineMask(ZeSelection* selection)
{
    if (!maskImage())
        return false;
    const OffsetImageBlock* block = shape()->pixelState()->engineMask();
    if (!block || !block->block.pixels)
        return false;
    *selection = ZeSelection{block->x, block->y, block->block.width, block->block.height, block->block.rowBytes, 0,
                             static_cast<const unsigned char*>(block->block.pixels)};
    return true;
}
