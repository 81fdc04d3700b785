// Entry points of the status edits: selection, status blocks, copies
// between a patch and its parent, undo and redo. Each edit runs one session
// operation; a cancel or out-of-memory reverts what it wrote.
#include "zembra.h"

#include "EntryOperation.h"
#include "SelectionArea.h"
#include "ZeInImage.h"
#include "ZeInSession.h"
#include "utility/Convert.h"
#include "utility/Views.h"

#include <algorithm>
#include <climits>
#include <new>

using namespace zembra;
using classification::StatusArray;
using ostrel::utility::ProgressRange;

extern "C" {

// The handle checks run before the selection is looked at, so a bad handle is the error returned
// even when the selection is unusable too. Every early return comes before the session operation
// starts, so no status has been written by then.
int ZeSelect(ZeSession* handle, ZeImage* imageHandle, const ZeSelection* selection, uint8_t newStatus,
             uint8_t otherStatus, int mode, float level, ZeProgressCallback callback) {
    // The first local is destroyed last, so the guard covers the handle checks as well as the
    // whole operation.
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    if (!selection || !selectionUsable(*selection)) return ZE_REJECTED;
    // Grow, labels and flood find their pixels through the labels, so they need an analysed
    // session; paint uses the selection's own pixels and works without one.
    if (mode != ZE_SELECT_PAINT && !analysisAvailable(*s)) return ZE_NOT_ANALYSED;
    return guarded(s, [&] {
        return sessionOperation(*s, callback, "Select", true, Recovery::RollBack, [&](ProgressRange& range) {
            StatusArray status = ZeInImage::reindex(*s, *image);
            ZeSelection sel = *selection;
            // The caller's record is const, so the mask is dropped in a local copy.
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

// Here the block's mask holds the status bytes to write, not an inside/outside mask. An empty
// block is accepted and still runs a session operation, which then writes nothing.
int ZeSetStatus(ZeSession* handle, ZeImage* imageHandle, const ZeSelection* block) {
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    if (!block) return ZE_REJECTED;
    const bool empty = block->width <= 0 || block->height <= 0;
    // Each row must hold at least width bytes: width 10 with maskRowBytes 8 is rejected. An empty
    // block skips these tests because its mask is never read.
    if (!empty && (!block->mask || block->maskRowBytes < block->width || !rectangleFits(*block))) return ZE_REJECTED;
    return guarded(s, [&] {
        return sessionOperation(*s, ZeInProgress::appCallback(), "SetStatus", true, Recovery::RollBack,
                                [&](ProgressRange& range) {
                                    StatusArray status = ZeInImage::reindex(*s, *image);
                                    if (!empty) {
                                        // Sizes and origin go row first, hence height before width
                                        // and Point(y, x): a block at x 5, y 2 starts at row 2,
                                        // column 5. The cast only satisfies the array type; the
                                        // bytes serve as the source of the write.
                                        const StatusArray bytes = ostrel::utility::wrapRows(
                                            const_cast<unsigned char*>(block->mask), block->height, block->width,
                                            block->maskRowBytes, ostrel::utility::Point(block->y, block->x));
                                        s->segmentation->writeStatusBlock(status, bytes);
                                    }
                                    // Reported outside the test, so an empty block also ends with
                                    // full progress.
                                    range.report(1.0f);
                                });
    });
}

// Copies between a patch and its parent: a status-block write on the
// receiving session, not reported and not cancellable.
static int copyStatus(ZeSession* handle, ZeImage* imageHandle, bool toParent) {
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    // Both directions need a parent, so a session without one is rejected before either reference
    // below is formed.
    if (!s->parent) return ZE_REJECTED;
    ZeInSession& receiver = toParent ? *s->parent : *s;
    ZeInSession& sender = toParent ? *s : *s->parent;
    // The guard takes the session of the caller's handle, while the operation inside runs on the
    // receiver. For a copy to the parent these are two different sessions.
    return guarded(s, [&] {
        return sessionOperation(receiver, nullptr, "SetStatus", false, Recovery::RollBack, [&](ProgressRange&) {
            // Both arrays come from the same image, indexed once for the receiver and once for the
            // sender. Swapping the two would copy the wrong way.
            StatusArray target = ZeInImage::reindex(receiver, *image);
            const StatusArray source = ZeInImage::reindex(sender, *image);
            receiver.segmentation->writeStatusBlock(target, source);
        });
    });
}

int ZeCopyStatusFromParent(ZeSession* handle, ZeImage* image) { return copyStatus(handle, image, false); }
int ZeCopyStatusToParent(ZeSession* handle, ZeImage* image) { return copyStatus(handle, image, true); }

// Undo and redo recover with Fault where the edits above use RollBack: running out of memory here
// leaves the engine faulted instead of reverting the step.
static int undoOrRedo(ZeSession* handle, bool undo) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] {
        return sessionOperation(*s, ZeInProgress::appCallback(), undo ? "Undo" : "Redo", false, Recovery::Fault,
                                [&](ProgressRange&) {
                                    classification::Segmentation& seg = *s->segmentation;
                                    if (undo)
                                        seg.edit.undoStack.undo(seg);
                                    else
                                        seg.edit.undoStack.redo(seg);
                                    // Both directions finish with an empty edit box, and only once
                                    // the stack call has returned.
                                    seg.makeEditBoxEmpty();
                                });
    });
}

int ZeUndo(ZeSession* handle) { return undoOrRedo(handle, true); }
int ZeRedo(ZeSession* handle) { return undoOrRedo(handle, false); }

// Reads the count straight from the undo stack, with no session operation. The output is written
// only on the way to ZE_OK, so after an error the caller's variable keeps its old value.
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

// Opens a group on the undo stack without running a session operation, so no progress function is
// handed over.
int ZeBeginUndoStep(ZeSession* handle) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] {
        s->segmentation->edit.undoStack.beginGroup();
        // The cast makes the lambda return int instead of the enum type.
        return int(ZE_OK);
    });
}

}  // extern "C"
