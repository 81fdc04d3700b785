// The flat entry points: check handles, run the operation under the
// session-operation pattern, turn every exception into a status code.
#include "zembra.h"

#include "ZeEngine.h"
#include "ZeInImage.h"
#include "ZeInSession.h"
#include "ZeOperation.h"
#include "utility/Convert.h"
#include "utility/Views.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

using namespace zembra;
using classification::StatusArray;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

// Turns a raw handle into a usable engine, or null with the reason in code. Liveness is tested
// first because the signature may be read only once the address is known to belong to a live
// engine.
ZeEngine* checkedEngine(ZeEngine* engine, int& code) {
    if (!engineIsLive(engine) || engine->signature != ZeSigned::Alive) {
        code = ZE_BAD_ENGINE;
        return nullptr;
    }
    if (engine->faulted) {
        code = ZE_FAULTED;
        return nullptr;
    }
    code = ZE_OK;
    return engine;
}

// A mask row shorter than the selection is refused, since reading it would run past the row. An
// empty selection passes whatever its mask says, so callers must not use that mask.
bool selectionUsable(const ZeSelection& sel) {
    return rectangleFits(sel) && !(sel.mask && sel.width > 0 && sel.height > 0 && sel.maskRowBytes < sel.width);
}

}  // namespace

extern "C" {

ZeProgressCallback ZeSetAppCallback(ZeProgressCallback cb) { return ZeInProgress::setAppCallback(cb); }

ZeEngine* ZeInit() {
    NewHandlerGuard guard;
    ZeEngine* engine = nullptr;
    try {
        engine = new ZeEngine();
        addLiveEngine(engine);
        return engine;
    } catch (...) {
        // Deleting null is harmless when the allocation itself failed; when the registration
        // failed, the engine is not in the set yet.
        delete engine;
        return nullptr;
    }
}

int ZeFinish(ZeEngine* e) {
    NewHandlerGuard guard;
    int code;
    ZeEngine* engine = checkedEngine(e, code);
    if (!engine) return code;
    // Nothing below allocates, so a finish once begun always completes: each
    // destructor removes its object from the engine's sets, and a root
    // session ends its sub-sessions, children first.
    for (;;) {
        // The search starts again from the beginning each time, because deleting a root also
        // erases its sub-sessions' entries and would leave a kept iterator dangling.
        auto root = std::find_if(engine->sessions.begin(), engine->sessions.end(),
                                 [](const auto& entry) { return !entry.second->parent; });
        if (root == engine->sessions.end()) break;
        delete root->second;
    }
    while (!engine->images.empty()) delete engine->images.begin()->second;
    // The engine leaves the registry before its memory is freed, so a look-up on another thread
    // cannot walk into a deleted engine.
    removeLiveEngine(engine);
    delete engine;
    return ZE_OK;
}

ZeSession* ZeBeginSession(ZeEngine* e, int width, int height, int rowBytes, int pixelFormat, const void* pixels) {
    NewHandlerGuard guard;
    int code;
    ZeEngine* engine = checkedEngine(e, code);
    // The row size is compared in 64 bits: from a width of 536870912 on, four bytes per pixel no
    // longer fit an int. Bad arguments give null without faulting the engine.
    if (!engine || !pixels || width <= 0 || height <= 0 || pixelFormat != ZE_FORMAT_RGBA8 ||
        int64_t(rowBytes) < 4 * int64_t(width))
        return nullptr;
    try {
        return new ZeInSession(engine, width, height, rowBytes, pixels);
    } catch (const ostrel::utility::ZeExCancel&) {
        return nullptr;
    } catch (...) {
        // Anything but a cancel faults the engine, running out of memory included, and later calls
        // on it are then refused by checkedEngine.
        engine->faulted = true;
        return nullptr;
    }
}

// Opens a session on a patch of the parent's image. The patch may stick out of the image; only the
// part inside is used, and the caller's selection is left unchanged.
ZeSession* ZeBeginSubSession(ZeSession* parentHandle, const ZeSelection* patch, int analysable) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* parent = checkedSession(parentHandle, code);
    if (!parent || !patch || patch->width <= 0 || patch->height <= 0 || !selectionUsable(*patch)) return nullptr;
    // Clip the patch to the parent's image; a patch outside it gives null.
    const int64_t x1 = int64_t(patch->x) + patch->width - 1, y1 = int64_t(patch->y) + patch->height - 1;
    // Boxes take row before column and include their last row and column, hence the - 1 in x1 and
    // y1.
    PixelBox box = PixelBox::domainOf(parent->image);
    if (!box.intersect(PixelBox(patch->y, patch->x, int(std::min<int64_t>(y1, INT32_MAX)),
                                int(std::min<int64_t>(x1, INT32_MAX)))))
        return nullptr;
    ZeSelection clipped = *patch;
    clipped.x = box.lower[1];
    clipped.y = box.lower[0];
    clipped.width = box.cols();
    clipped.height = box.rows();
    // The mask pointer moves by as much as the clipping cut from the top and left. With a parent
    // starting at column 0, a patch at x = -10 of width 50 becomes x = 0 of width 40, and each
    // mask row is read from its 11th byte. The row stride stays that of the caller.
    if (patch->mask)
        clipped.mask = patch->mask + int64_t(clipped.y - patch->y) * patch->maskRowBytes + (clipped.x - patch->x);
    try {
        return new ZeInSession(parent, clipped, analysable != 0);
    } catch (const ostrel::utility::ZeExCancel&) {
        return nullptr;
    } catch (...) {
        markFaulted(parent);
        return nullptr;
    }
}

int ZeEndSession(ZeSession* handle) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    try {
        // The entry takes no callback of its own, so progress goes to the one set with
        // ZeSetAppCallback.
        ZeInProgress progress(ZeInProgress::appCallback(), "End Session", false);
        delete s;
        return ZE_OK;
    } catch (...) {
        markFaulted(s);
        return ZE_FAILED;
    }
}

// Makes a status image of one byte per pixel. Given pixels in a known format, each byte is 1 where
// the pixel is fully opaque and 0 elsewhere; otherwise the whole image is 1.
ZeImage* ZeNewStatusImage(ZeEngine* e, int width, int height, int rowBytes, int pixelFormat, const void* pixels) {
    NewHandlerGuard guard;
    int code;
    ZeEngine* engine = checkedEngine(e, code);
    // Rows are padded to 4 bytes, and the padded width must fit an int.
    if (!engine || width <= 0 || height <= 0 || width > INT_MAX - 3) return nullptr;
    // A format outside this range is not an error: it means no seeding, and pixels and rowBytes
    // are then neither checked nor read.
    const bool seeded = pixelFormat >= ZE_FORMAT_RGBA8 && pixelFormat <= ZE_FORMAT_RGBA15;
    if (seeded && (!pixels || int64_t(rowBytes) < int64_t(ZeInImage::bytesPerPixel(pixelFormat)) * width)) return nullptr;
    ZeInImage* image = nullptr;
    try {
        image = new ZeInImage(engine, width, height);
        for (int r = 0; r < height; ++r) {
            // Output rows step by the image's padded rowBytes, input rows by the caller's. The
            // products are taken in size_t because large images exceed an int.
            unsigned char* out = image->pixels + size_t(r) * size_t(image->rowBytes);
            if (!seeded) {
                std::memset(out, 1, size_t(width));
                continue;
            }
            const unsigned char* in = static_cast<const unsigned char*>(pixels) + size_t(r) * size_t(rowBytes);
            for (int c = 0; c < width; ++c) {
                bool opaque;
                if (pixelFormat == ZE_FORMAT_RGBA8) {
                    opaque = in[4 * c + 3] == 255;
                } else {
                    uint16_t alpha;
                    // Alpha is the fourth 16-bit channel, at byte 6 of each 8-byte pixel. It is
                    // copied out because the caller's rows need not be aligned for 16-bit reads.
                    std::memcpy(&alpha, in + 8 * c + 6, 2);
                    // Full opacity is 65535 in the 16-bit format but 32768 in the 15-bit one. An
                    // alpha of 32768 therefore gives 1 for RGBA15 and 0 for RGBA16.
                    opaque = alpha == (pixelFormat == ZE_FORMAT_RGBA16 ? 65535 : 32768);
                }
                out[c] = opaque ? 1 : 0;
            }
        }
        return image;
    } catch (...) {
        // The image's destructor takes it out of the engine's map if it got that far. Unlike a
        // failed session start, this does not fault the engine.
        delete image;
        return nullptr;
    }
}

int ZeDeleteStatusImage(ZeImage* handle) {
    return liveImage(handle) ? ZE_OK : ZE_BAD_IMAGE;
}

int ZeSetAnalysisParameters(ZeSession* handle, AnalysisOptions options) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] { return s->setAnalysisParameters(options); });
}

int ZeSelect(ZeSession* handle, ZeImage* imageHandle, const ZeSelection* selection, uint8_t newStatus,
             uint8_t otherStatus, int mode, float level, ZeProgressCallback callback) {
    NewHandlerGuard guard;
    int code;
    ZeInImage* image;
    ZeInSession* s;
    if (!checkedImageAndSession(imageHandle, handle, code, image, s)) return code;
    if (!selection || !selectionUsable(*selection)) return ZE_REJECTED;
    // Mode 0 works without an analysis; every other mode needs one to be available.
    if (mode != 0 && !analysisAvailable(*s)) return ZE_NOT_ANALYSED;
    return guarded(s, [&] {
        return sessionOperation(*s, callback, "Select", true, Recovery::RollBackAndPublish, [&](ProgressRange& range) {
            StatusArray status = ZeInImage::reindex(*s, *image);
            ZeSelection sel = *selection;
            // selectionUsable lets an empty selection through without checking its mask, so the
            // pointer is dropped here, on a local copy, before the area is built.
            if (sel.width <= 0 || sel.height <= 0) sel.mask = nullptr;  // selects nothing
            const SelectionArea area(sel);
            const classification::StatusMasks masks = classification::statusMasksFor(newStatus, otherStatus, mode);
            // The partition level is L - 1: L stays above INT_MIN.
            const int L = std::max(ostrel::utility::truncateTo<int>(level), INT_MIN + 1);
            s->segmentation->select(area, status, mode, newStatus, masks.write, otherStatus, masks.allow, L,
                                    range.subRange(0.95f));
        });
    });
}

// Writes a block of status bytes into the image. Here the selection's mask carries the new status
// values themselves, which is why a block that is not empty must have one.
int ZeSetStatus(ZeSession* handle, ZeImage* imageHandle, const ZeSelection* block) {
    NewHandlerGuard guard;
    int code;
    ZeInImage* image;
    ZeInSession* s;
    if (!checkedImageAndSession(imageHandle, handle, code, image, s)) return code;
    if (!block) return ZE_REJECTED;
    // An empty block is accepted with or without a mask: the operation still runs and reports
    // completion, but writes nothing.
    const bool empty = block->width <= 0 || block->height <= 0;
    if (!empty && (!block->mask || block->maskRowBytes < block->width || !rectangleFits(*block))) return ZE_REJECTED;
    return guarded(s, [&] {
        return sessionOperation(*s, ZeInProgress::appCallback(), "SetStatus", true, Recovery::RollBack,
                                [&](ProgressRange& range) {
                                    StatusArray status = ZeInImage::reindex(*s, *image);
                                    if (!empty) {
                                        // The caller's bytes are wrapped with the block's y and x
                                        // as origin, so they carry the same coordinates as the
                                        // status array. The const_cast is only there to satisfy
                                        // the wrapper.
                                        const StatusArray bytes = ostrel::utility::wrapRows(
                                            const_cast<unsigned char*>(block->mask), block->height, block->width,
                                            block->maskRowBytes, ostrel::utility::Point(block->y, block->x));
                                        s->segmentation->writeStatusBlock(status, bytes);
                                    }
                                    range.report(1.0f);
                                });
    });
}

// Copies between a patch and its parent: a status-block write on the
// receiving session, not reported and not cancellable.
static int copyStatus(ZeSession* handle, ZeImage* imageHandle, bool toParent) {
    NewHandlerGuard guard;
    int code;
    ZeInImage* image;
    ZeInSession* s;
    if (!checkedImageAndSession(imageHandle, handle, code, image, s)) return code;
    // A root session has no parent to copy from or to.
    if (!s->parent) return ZE_REJECTED;
    // The direction decides which session runs the operation: copying to the parent changes the
    // parent's status, so the operation and its rollback belong to the parent, not to the session
    // of the handle.
    ZeInSession& receiver = toParent ? *s->parent : *s;
    ZeInSession& sender = toParent ? *s : *s->parent;
    return guarded(s, [&] {
        return sessionOperation(receiver, nullptr, "SetStatus", false, Recovery::RollBack, [&](ProgressRange&) {
            // Both arrays come from the same caller's image, each reindexed for its own session.
            // That puts patch and parent in shared coordinates, so the block lands at the right
            // place.
            StatusArray target = ZeInImage::reindex(receiver, *image);
            const StatusArray source = ZeInImage::reindex(sender, *image);
            receiver.segmentation->writeStatusBlock(target, source);
        });
    });
}

int ZeCopyStatusFromParent(ZeSession* handle, ZeImage* image) { return copyStatus(handle, image, false); }
int ZeCopyStatusToParent(ZeSession* handle, ZeImage* image) { return copyStatus(handle, image, true); }

static int undoOrRedo(ZeSession* handle, bool undo) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] {
        // A failed undo or redo is handled with Recovery::Fault, whereas the edits above ask for a
        // rollback.
        return sessionOperation(*s, ZeInProgress::appCallback(), undo ? "Undo" : "Redo", false, Recovery::Fault,
                                [&](ProgressRange&) {
                                    classification::Segmentation& seg = *s->segmentation;
                                    if (undo)
                                        seg.edit.undoStack.undo(seg);
                                    else
                                        seg.edit.undoStack.redo(seg);
                                    seg.makeEditBoxEmpty();
                                });
    });
}

int ZeUndo(ZeSession* handle) { return undoOrRedo(handle, true); }
int ZeRedo(ZeSession* handle) { return undoOrRedo(handle, false); }

// Shared by both count entries. The handle is checked before the out pointer, so a bad handle is
// reported even when out is null, and out is written only on success.
static int availableCount(ZeSession* handle, unsigned* out, bool undo) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!out) return ZE_REJECTED;
    const classification::UndoStack& stack = s->segmentation->edit.undoStack;
    *out = undo ? stack.undoCount() : stack.redoCount();
    return ZE_OK;
}

int ZeNumAvailableUndo(ZeSession* handle, unsigned* out) { return availableCount(handle, out, true); }
int ZeNumAvailableRedo(ZeSession* handle, unsigned* out) { return availableCount(handle, out, false); }

int ZeBeginUndoStep(ZeSession* handle) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] {
        // Edits are grouped on the undo stack by the caller: this opens a group without changing
        // any status.
        s->segmentation->edit.undoStack.beginGroup();
        return int(ZE_OK);
    });
}

int ZeSetVariable(ZeSession* handle, const char* name, float value) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!name) return ZE_REJECTED;
    return guarded(s, [&] { return s->setVariable(name, value); });
}

int ZeGetVariable(ZeSession* handle, ZeVariable* out, const char* name) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!out || !name) return ZE_REJECTED;
    return guarded(s, [&] {
        // An unknown name gives null here rather than an exception, and is answered with
        // ZE_REJECTED, leaving out untouched.
        const ZeVariable* v = s->findVariable(name);
        if (!v) return int(ZE_REJECTED);
        *out = *v;
        // The casts give both returns of the lambda the type int, which its deduced return type
        // requires.
        return int(ZE_OK);
    });
}

}  // extern "C"
