// The document model: one process-wide object owning the source and blend
// images and the working resolution, and announcing changes by signals.
// This is the part that the command thread, the images and the shapes use;
// the targets, the status array and the engine session join it later.
// Main thread only.
#ifndef ORVANE_GMMODEL_H
#define ORVANE_GMMODEL_H

#include <QList>
#include <QObject>

#include "model/ImageCoords.h"

class GmBrushing;
class OvSourceImage;

// What a dirty rectangle is about: 0 image content, 1 a shape or rubber band
// being drawn or moved, 2 target outlines.
enum DirtyHint { DirtyImageContent = 0, DirtyShape = 1, DirtyOutline = 2 };
// With 1 the canvas first removes a patch preview that it shows.
enum PatchPreviewWanted { NoPatchPreview = 0, WithPatchPreview = 1 };

class GmModel : public QObject {
    Q_OBJECT
public:
    // Created on first use.
    static GmModel* instance();
    // Deletes the model (the application object does so at exit).
    static void destroyInstance();
    // Whether the model exists (objects dying at exit must not recreate it).
    static bool exists();

    // Working-resolution factor: 1, 2, 4 or 8.
    int resolution() const { return resolution_; }
    // Takes 1, 2, 4 or 8 (anything else is ignored); rebuilds the images'
    // working copies and emits resolutionChanged when the factor changes.
    void setResolution(int factor);

    OvSourceImage* sourceImage() const { return sourceImage_; }
    OvSourceImage* blendImage() const { return blendImage_; }
    // Take ownership; the previous image is deleted.
    void setSourceImage(OvSourceImage* image);
    void setBlendImage(OvSourceImage* image);

    // Live brush strokes; each adds itself when built and leaves when destroyed.
    const QList<GmBrushing*>& strokes() const { return strokes_; }
    void addStroke(GmBrushing* stroke);
    void removeStroke(GmBrushing* stroke);

    unsigned undoCount() const { return undoCount_; }
    unsigned redoCount() const { return redoCount_; }
    // Stores the engine's counts and emits zeUndoStackChanged.
    void setUndoRedoCounts(unsigned undo, unsigned redo);

signals:
    void tellImageChanged(const OvSourceImage* image);
    void rectDirty(const ImageRectF& rect, DirtyHint hint, PatchPreviewWanted preview = NoPatchPreview);
    void resolutionChanged(int oldRes, int newRes);
    void zeUndoStackChanged();

private:
    GmModel();
    ~GmModel() override;

    int resolution_ = 1;
    OvSourceImage* sourceImage_ = nullptr;
    OvSourceImage* blendImage_ = nullptr;
    QList<GmBrushing*> strokes_;
    unsigned undoCount_ = 0;
    unsigned redoCount_ = 0;
};

#endif
