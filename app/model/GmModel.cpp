#include "model/GmModel.h"

#include "model/OvSourceImage.h"

namespace {
GmModel* g_model = nullptr;
}

GmModel* GmModel::instance()
{
    if (!g_model)
        g_model = new GmModel;
    return g_model;
}

void GmModel::destroyInstance()
{
    delete g_model;
    g_model = nullptr;
}

bool GmModel::exists()
{
    return g_model != nullptr;
}

GmModel::GmModel() = default;

GmModel::~GmModel()
{
    delete sourceImage_;
    delete blendImage_;
}

void GmModel::setResolution(int factor)
{
    if (factor != 1 && factor != 2 && factor != 4 && factor != 8)
        return;
    if (factor == resolution_)
        return;
    const int old = resolution_;
    resolution_ = factor;
    if (sourceImage_)
        sourceImage_->prepareWorkspaceImage();
    if (blendImage_)
        blendImage_->prepareWorkspaceImage();
    emit resolutionChanged(old, factor);
}

void GmModel::setSourceImage(OvSourceImage* image)
{
    if (image == sourceImage_)
        return;
    delete sourceImage_;
    sourceImage_ = image;
    emit tellImageChanged(image);
}

void GmModel::setBlendImage(OvSourceImage* image)
{
    if (image == blendImage_)
        return;
    delete blendImage_;
    blendImage_ = image;
}

void GmModel::addStroke(GmBrushing* stroke)
{
    strokes_.append(stroke);
}

void GmModel::removeStroke(GmBrushing* stroke)
{
    strokes_.removeAll(stroke);
}

void GmModel::setUndoRedoCounts(unsigned undo, unsigned redo)
{
    undoCount_ = undo;
    redoCount_ = redo;
    emit zeUndoStackChanged();
}
