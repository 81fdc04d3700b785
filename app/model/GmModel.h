// The cut-out document: one process-wide object owning the source and blend
// images, the status array, the image-level edge-detection and blending
// holders, the working resolution and the targets (patches and forced
// edges). It starts and ends the engine and its session for the current
// image through commands on the one command thread, keeps the engine's undo
// and redo counts, and announces changes by signals.
//
// Main thread only. The methods live in five files:
//   GmModel.cpp         construction, images, resolution, dirty rectangles
//   GmModelSession.cpp  opening, closing and the engine session
//   GmModelTargets.cpp  the target lists, the active patch, rubber bands
//   GmModelEdits.cpp    status edits and cut-outs the model submits
//   GmModelSaveMap.cpp  the document as a variant tree (a project) and back
//   GmModelResolution.cpp  the working resolution, and a change of it taken back
#ifndef ORVANE_GMMODEL_H
#define ORVANE_GMMODEL_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <cstdint>

#include "formats/PendingPng.h"
#include "model/DocumentMapCheck.h"
#include "model/GmSession.h"
#include "model/ImageCoords.h"
#include "model/OvSourceImage.h"
#include "model/ZeImageBlock.h"

#include "zembra.h"

class ArrowTarget;
class BlendingStuff;
class ForcedEdge;
class GmBrushing;
class GmRegion;
class GmStatusArray;
class GmTool;
class OvSourceImage;
class QAction;
class QCursor;
class SegmentationStuff;
class Shape;
class ZembraCommand;

// What a dirty rectangle is about: 0 image content, 1 a shape or rubber band
// being drawn or moved, 2 target outlines.
enum DirtyHint { DirtyImageContent = 0, DirtyShape = 1, DirtyOutline = 2 };
// With 1 the canvas first removes a patch preview that it shows.
enum PatchPreviewWanted { NoPatchPreview = 0, WithPatchPreview = 1 };

// The working resolution an image opened now will get, known before its
// pixels are: any thread may ask it once it has been taken on the model's.
struct WorkingFactorChoice {
    bool bySize = true;  // chosen from the image's size
    int current = 1;     // else the document's factor of now
    int factorFor(int width, int height) const;
};

class GmModel : public QObject {
    Q_OBJECT
public:
    // How the current document was opened.
    enum Origin { NothingOpen = 0, OpenedImage = 1, OpenedProject = 2 };
    // An undo or redo count of zeUndoStackChanged that did not change.
    static constexpr uint32_t UnchangedCount = 4294967295u;

    // Created on first use.
    static GmModel* instance();
    // Deletes the model (the application object does so at exit).
    static void destroyInstance();
    // Whether the model exists (objects dying at exit must not recreate it).
    static bool exists();

    // --- Document lifecycle ---
    // Installs the images (taking ownership; a copy of image when blend is
    // null), starts the engine and opens a session. False, with no images
    // and nothing of the model's own left behind, when an image is invalid;
    // the caller then deletes the images it passed.
    bool setImages(GmSession::SettingsPreservation preservation, int origin, OvSourceImage* image,
                   OvSourceImage* blend);
    // Deletes the targets, ends the session and the engine. Always true.
    bool closeImage();
    // True when closing would lose nothing.
    bool isUnchanged() const;
    // True while the session of a newly set image waits for the engine to
    // finish the previous one; sessionOpened() follows.
    bool sessionPending() const { return waiting_; }
    // An image that is to replace the document waits until the engine has
    // let go of the document's work: the work that can stop is cancelled,
    // and the document stays open as it is meanwhile.
    void stopWorkForReplacement();
    // That image is not opened after all: the document goes on as it was,
    // its edges found again when the wait stopped their analysis.
    void resumeAfterReplacementDropped();
    // Set by an opener that shows that wait itself (its text, bar and
    // Cancel): the window is then left usable, as for a change of
    // resolution. Read when setImages begins to wait.
    void setWaitShownByOpener(bool shown) { waitShownByOpener_ = shown; }
    // Called by the begin-session command with the engine's defaults.
    void sessionBegun(const AnalysisOptions* defaults, GmSession::SettingsPreservation preservation);
    // Ends the image session; the images, when given, are deleted after the
    // engine has let go of them.
    void endSession(OvSourceImage* image, OvSourceImage* blend);
    void setStatusImageFromEngine(ZeImage* statusImage);
    void refreshStatusDisplay();
    // The blend image := the source's pixels; no patch preview stays current.
    void revertBlendImage();
    // The working image's pixel under the point; black without an image or
    // outside it.
    QColor colourAt(const ImagePointF& point) const;
    int origin() const { return origin_; }
    GmSession::SettingsPreservation pendingPreservation() const { return pendingPreservation_; }

    // --- Engine ---
    ZeEngine* engine() const { return engine_; }
    // The started engine (null where the start failed): no start is pending.
    void setEngine(ZeEngine* engine);
    // The engine has ended. A start queued after its end still is pending:
    // a close before it comes must end its engine too.
    void engineEnded() { engine_ = nullptr; }
    // The source's working image as an engine block (empty without one).
    ZeImageBlock workingImageBlock() const;

    // --- Working resolution: 1, 2, 4 or 8 ---
    int resolution() const { return resolution_; }
    // The view options' choice: opens a session at the new factor (asking
    // first when keep, drop or blend statuses exist). The session of before,
    // with its statuses, edges and undo history, is kept aside until the
    // new factor's edges are found, and comes back as it was when the
    // change is cancelled.
    void setResolution(int factor);
    // The factor for an image of that many pixels; always announced.
    void chooseResolution(unsigned pixelCount);
    // The factor chooseResolution picks; any thread.
    static int resolutionFor(unsigned pixelCount);
    // How the factor of an image opened through setImages(ResetSettings)
    // will be chosen, for work made ready off this thread.
    WorkingFactorChoice factorChoiceForImage() const;
    // The analysis command of the image's own options ended (`completed`
    // when it found the edges). Until one completes at a newly chosen
    // factor, a change of factor is not final: an analysis that ends
    // otherwise, and was not replaced by another, cancels the change.
    void imageAnalysisEnded(const ZembraCommand* command, bool completed);
    // Whether a change of factor waits for its analysis, or is being taken back.
    bool resolutionChangePending() const { return resolutionPhase_ != ResolutionSettled; }
    // Drops the new factor's session and puts the kept one back, with the
    // factor, options, statuses, edges, undo counts and brush patches of
    // before, as soon as the commands already running let go (at once when
    // none runs). Nothing without a pending change, or a second time.
    void cancelResolutionChange();

    // --- The cut-out ---
    // The change counter the whole-image cut-out was submitted at; 1 from the
    // start of every generation until a whole-image one succeeds, so a save
    // can tell whether the blend image holds the latest changes. Any thread:
    // the cut-out command sets 1 on the command thread as the engine starts
    // rewriting the blend image, and the counter on the main thread once it
    // has succeeded; Save and Apply and the saves read it on the main thread.
    int cutoutGeneration() const { return cutoutGeneration_.load(std::memory_order_acquire); }
    void setCutoutGeneration(int value) { cutoutGeneration_.store(value, std::memory_order_release); }

    // --- Owned parts ---
    OvSourceImage* sourceImage() const { return sourceImage_; }
    OvSourceImage* blendImage() const { return blendImage_; }
    // Take ownership; the previous image is deleted (the save map restores
    // images this way before it calls setImages).
    void setSourceImage(OvSourceImage* image);
    void setBlendImage(OvSourceImage* image);
    SegmentationStuff* imageSmeg() const { return imageSmeg_; }
    BlendingStuff* imageBlendage() const { return imageBlendage_; }
    GmStatusArray* statusArray() const { return statusArray_; }

    // Live brush strokes; each adds itself when built and leaves when destroyed.
    const QList<GmBrushing*>& strokes() const { return strokes_; }
    void addStroke(GmBrushing* stroke);
    void removeStroke(GmBrushing* stroke);

    unsigned undoCount() const { return undoCount_; }
    unsigned redoCount() const { return redoCount_; }
    // Stores the counts (UnchangedCount keeps one) and emits zeUndoStackChanged.
    void setUndoRedoCounts(uint32_t undo, uint32_t redo);

    // --- Targets ---
    // The patches (drawing order) followed by the forced edges.
    QList<ArrowTarget*> arrowTargets() const;
    const QList<ArrowTarget*>& regions() const { return regions_; }
    const QList<ArrowTarget*>& forcedEdges() const { return forcedEdges_; }
    // Whether the document may hold one more patch or forced edge (a
    // project keeps at most DocumentMapCheck::MaxTargets of them); when not,
    // the user is told why and the tool makes nothing.
    bool mayAddTarget() const;
    // Targets list themselves when they are built; the model deletes them.
    void addRegion(GmRegion* region);
    void addForcedEdge(ArrowTarget* edge);
    bool hasTarget(const ArrowTarget* target) const;
    GmRegion* activeRegion() const { return activeRegion_; }
    ForcedEdge* activeForcedEdge() const { return activeForcedEdge_; }
    // Whether some forced edge was edited since the forced edges were last
    // stamped again (ForcedEdge::reapplyAll clears it).
    bool forcedEdgesChanged() const { return forcedEdgesChanged_; }
    void setForcedEdgesChanged(bool changed) { forcedEdgesChanged_ = changed; }
    // announce 1 emits activeRegionReady(null) when no patch is made active.
    void setActiveRegion(GmRegion* region, int announce);
    void deleteRegion(GmRegion* region);
    void deleteAllTargets();
    void resetAllTargets();
    void updatePatchActions(GmRegion* region);
    void updateDeleteShortcuts(ArrowTarget* target);
    void emitTargetDirtyRects(const ImageRectF& oldBounds, const ImageRectF& newBounds);
    void dirtyActiveRegion();
    // Makes a forced edge active, or none (at most one target is active).
    void setActiveForcedEdge(ForcedEdge* edge);
    // A listed forced edge leaves the list, is deactivated and deleted.
    void removeForcedEdge(ForcedEdge* edge);
    // Clears the protected status everywhere, then protects every protected
    // patch again, in list order.
    void reapplyProtections();

    // --- Saved state ---
    // The document map: "segImg_", "blendImg_", "statusArray_", "imageSmeg_",
    // "imageBlendage_", "resolution_", "arrowTargetList". With
    // EncodedByWriter the images' buffers go in as copies for the project
    // writer to encode (PendingPng), so the tree is made in moments.
    // While a change of resolution is not final the document is still the
    // one of before (factor, statuses, options, brush patches): that is
    // what the map holds.
    QVariant toVariant(PendingPng::Timing png = PendingPng::EncodedNow) const;
    // Whether toVariant may be read while the engine works: during a change
    // of resolution once the commands of before have ended, when no queued
    // command writes what it reads (the statuses of before are untouched,
    // and nothing writes the cut-out).
    bool readableDuringChange() const;
    // Restores a checked document map into the closed document and starts
    // the engine for it. False (nothing restored left behind) when the
    // restored images cannot be installed. The check's images, when given,
    // stand for the map's own.
    bool fromVariant(const QVariant& document, DocumentMapCheck::Images images = {});

    // Submits to the command thread; without one the command is deleted.
    bool submit(ZembraCommand* command);
    // The seven patch actions, in the order of PatchAction.
    enum PatchAction {
        DeletePatchAction,
        DeleteForcedEdgeAction,
        EraseMaskAction,
        ProtectAction,
        FillWithKeepAction,
        FillWithDeleteAction,
        PreviewAction
    };
    QAction* patchAction(PatchAction which) const { return actions_[which]; }

    // --- Rubber bands (unsnapped rectangles) ---
    Shape* previewRect() const { return previewRect_; }
    Shape* zoomRect() const { return zoomRect_; }
    void setPreviewRect(const QPointF& corner);
    void setZoomRect(const QPointF& corner);
    void clearPreviewRect();
    void clearZoomRect();

signals:
    void tellImageChanged(const OvSourceImage* image);
    void statusImageChanged(const QImage* statusImage);
    void rectDirty(const ImageRectF& rect, DirtyHint hint, PatchPreviewWanted preview = NoPatchPreview);
    void toolChanged(const GmTool* tool);
    void cursorChanged(const QCursor* cursor);
    void activeRegionChanged(GmRegion* region);
    void activeRegionReady(GmRegion* region);
    void resolutionChanged(int oldRes, int newRes);
    void smegChanged();
    void zeUndoStackChanged(uint32_t numUndos, uint32_t numRedos);
    void ownSmegStatusChanged(GmRegion* region);
    void sessionHasBegun();
    // The commands that set up a new image session, its patches' included,
    // are submitted.
    void sessionOpened();
    void imageBlendRatioChanged(float ratio);
    void protectionChanged(GmRegion* region);
    void imageAnalysisHasBegun();
    void brushSizeSliderMoved();
    void patchPreviewAvailable(const GmRegion* region);
    void cutoutChanged(const QImage& cutout);
    // A change of the working resolution was cancelled, and the document is
    // back at `factor` with what it had there.
    void resolutionChangeCancelled(int factor);
    // A change of the working resolution that can be cancelled has begun;
    // resolutionChangeFinished follows when it is final or cancelled.
    void resolutionChangeStarted();
    // The image's options of before are back after a cancelled change
    // (after resolutionChanged, whose adaptation they replace).
    void imageOptionsRestored();
    void resolutionChangeFinished();

public slots:
    void deleteActiveRegionSlot();
    void protectActiveRegionSlot();
    void testRenderActiveRegionSlot();
    void signalDirtyImageSlot(PatchPreviewWanted preview);
    void signalDirtyImageSlot();
    void signalDirtyOutputImageSlot();
    void dirtyRectSlot(const ImageRectF& rect);
    void deleteActiveForcedEdgeSlot();
    void clearMaskInActiveRegionSlot();
    void autoFillImageSlot();
    void autoFillImageWithKeepSlot();
    void autoFillWithKeepSlot();
    void autoFillImageWithDeleteSlot();
    void autoFillWithDeleteSlot();
    void generateMaskSlot();

private slots:
    // Waits for the command queue to drain, then starts a new status image
    // and session for the source image.
    void openSession(GmSession::SettingsPreservation preservation);
    void openSession();

private:
    void finishEngineLeftBehind();
    GmModel();
    ~GmModel() override;
    void createPatchActions();
    void stopWaiting();
    void freePendingDeletions();
    bool keepSessionForChange(int factor);
    void changeResolution(int factor);
    void revertResolutionChange();
    void settleResolutionChange();
    void dropKeptSession();

    int resolution_ = 1;
    OvSourceImage* sourceImage_ = nullptr;
    OvSourceImage* blendImage_ = nullptr;
    QList<GmBrushing*> strokes_;
    QList<ArrowTarget*> regions_;
    QList<ArrowTarget*> forcedEdges_;
    // Patches removed while the queue was closed; freed when it reopens.
    QList<GmRegion*> pendingDeletions_;
    GmRegion* activeRegion_ = nullptr;
    ForcedEdge* activeForcedEdge_ = nullptr;
    Shape* previewRect_ = nullptr;
    Shape* zoomRect_ = nullptr;
    QAction* actions_[7] = {};
    GmStatusArray* statusArray_ = nullptr;
    ZeEngine* engine_ = nullptr;
    bool initPending_ = false;
    BlendingStuff* imageBlendage_ = nullptr;
    SegmentationStuff* imageSmeg_ = nullptr;
    int origin_ = NothingOpen;
    uint32_t undoCount_ = 0;
    uint32_t redoCount_ = 0;
    GmSession::SettingsPreservation pendingPreservation_ = GmSession::ResetSettings;
    QMetaObject::Connection closureConnection_;
    bool waiting_ = false;
    // Whether the wait disabled the window (never for a change of resolution,
    // nor when the opener shows the wait).
    bool busyShown_ = false;
    bool waitShownByOpener_ = false;
    std::atomic<int> cutoutGeneration_{1};
    bool forcedEdgesChanged_ = false;
    // Whether the document's edges were found when an image that was to
    // replace it began to wait.
    bool analysedBeforeReplacement_ = true;

    // What a change of working resolution goes back to when it is cancelled:
    // the engine objects of before, alive and untouched, and what the
    // document held beside them.
    enum ResolutionPhase { ResolutionSettled, ResolutionChanging, ResolutionReverting };
    struct ResolutionBefore {
        int factor = 1;
        int brushSize = 0;
        QVariant options;  // the image's EDOs
        QVariantList brushPatches;
        ZeSession* session = nullptr;
        ZeSession* analysisSession = nullptr;
        ZeImage* statusImage = nullptr;
        bool analysed = false;
        bool quiet = false;
        OvSourceImage::WorkingCopy working;
        uint32_t undoCount = 0;
        uint32_t redoCount = 0;
    };
    ResolutionPhase resolutionPhase_ = ResolutionSettled;
    ResolutionBefore resolutionBefore_;
    // The image analysis whose end decides the change.
    QPointer<const QObject> awaitedAnalysis_;
    // Waits for the queue to let go of the new factor's session.
    QMetaObject::Connection revertConnection_;
    // A factor chosen while a change was being taken back: changed to next.
    int factorAfterRevert_ = 0;
    // The change made the working image at its factor for its session.
    bool changeWorkspaceMade_ = false;
};

// Builds the target of `model` a saved map describes by its "type" (0 rectangle patch,
// 1 polygon patch, 2 brush patch, 3 forced edge), not yet listed; null for
// any other type.
ArrowTarget* createArrowTarget(GmModel* model, const QVariant& map);

// The clean actions: despeckles the statuses of `kind` (2 keep, 4 drop,
// 8 blend, 14 all); the last selection with kind 0.
void despeckleSelection(GmModel* model, int kind);
void despeckleLastSelection(GmModel* model);

#endif
