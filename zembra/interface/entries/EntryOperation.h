// The calling pattern shared by the entry points: handle checks, the
// new-handler guard, and the session-operation core that maps cancel,
// out-of-memory and other failures to status codes.
#ifndef ZEMBRA_ENTRIES_ENTRYOPERATION_H
#define ZEMBRA_ENTRIES_ENTRYOPERATION_H

#include "zembra.h"
#include "ZeEngine.h"
#include "ZeInImage.h"
#include "ZeInProgress.h"
#include "ZeInSession.h"

#include <new>

namespace zembra {

// No new-handler during a call, so a failed allocation raises bad_alloc
// instead of calling the application's handler. Restored on every path.
class NewHandlerGuard {
public:
    NewHandlerGuard() : saved_(std::set_new_handler(nullptr)) {}
    ~NewHandlerGuard() { std::set_new_handler(saved_); }

private:
    std::new_handler saved_;
};

// Engine checks: 7 not a live engine, 5 faulted.
inline ZeEngine* checkedEngine(ZeEngine* engine, int& code) {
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

// Session checks: 6 not a live session, 7 its engine is not live, 5 faulted.
inline ZeInSession* checkedSession(ZeSession* handle, int& code) {
    ZeInSession* s = liveSession(handle);
    if (!s || s->signature != ZeSigned::Alive) {
        code = ZE_BAD_SESSION;
        return nullptr;
    }
    if (!engineIsLive(s->engine) || s->engine->signature != ZeSigned::Alive) {
        code = ZE_BAD_ENGINE;
        return nullptr;
    }
    if (s->engine->faulted) {
        code = ZE_FAULTED;
        return nullptr;
    }
    code = ZE_OK;
    return s;
}

inline ZeInImage* checkedImage(ZeImage* handle, int& code) {
    ZeInImage* i = liveImage(handle);
    code = (i && i->signature == ZeSigned::Alive) ? ZE_OK : ZE_BAD_IMAGE;
    return code == ZE_OK ? i : nullptr;
}

// A caller's selection that fits an int rectangle, with mask rows at least
// as wide as the rectangle.
inline bool selectionUsable(const ZeSelection& sel) {
    return rectangleFits(sel) && !(sel.mask && sel.width > 0 && sel.height > 0 && sel.maskRowBytes < sel.width);
}

// Whether the analysis arrays an edit reads come from a completed analysis:
// the session's own, or its parent's for a patch that shares them.
inline bool analysisAvailable(const ZeInSession& s) {
    if (s.parent && !s.segmentation->ownAnalysis) return s.parent->analysed != 0;
    return s.analysed != 0;
}

// Entries taking both: 0 with both set, else the entry's answer; a bad image
// answers 9 even when the session is bad too.
inline int checkedImageAndSession(ZeImage* imageHandle, ZeSession* sessionHandle, ZeInImage*& image,
                                  ZeInSession*& session) {
    int code;
    image = checkedImage(imageHandle, code);
    session = image ? checkedSession(sessionHandle, code) : nullptr;
    return code;
}

// Marks the session's engine faulted, if the session is still live.
inline void markFaulted(ZeInSession* s) {
    int code;
    if (ZeInSession* live = checkedSession(s, code)) live->engine->faulted = true;
}

// The entry point's last handler: any exception faults the engine, 4.
template <class F>
int guarded(ZeInSession* s, F f) {
    try {
        return f();
    } catch (...) {
        markFaulted(s);
        return ZE_FAILED;
    }
}

enum class Recovery {
    RollBack,     // status edits: revert what this call recorded; counts and changed region as before
    Fault,        // undo and redo: no recovery; 8 for memory, 4 otherwise, both faulted
    PublishOnly   // the operation restores its own edits: publish the changed region only
};

// Runs one session operation. A failing recovery step propagates to the
// caller's `guarded` (faulted, 4).
template <class Op>
int sessionOperation(ZeInSession& s, ZeProgressCallback callback, const char* label, bool cancellable,
                     Recovery recovery, Op op) {
    ZeInProgress progress(callback, label, cancellable);
    int result = ZE_OK;
    s.segmentation->edit.undoStack.startCall();
    // A failed edit leaves no trace: the statuses, the undo and redo counts
    // (an empty group the caller opened for it goes too, on a patch also its
    // parent's) and the changed region the caller last read.
    auto recover = [&] {
        if (recovery == Recovery::PublishOnly) {
            s.takeChangedRegion();
            return;
        }
        s.segmentation->rollBackCall();
        s.segmentation->takePendingChange();
        for (ZeInSession* p = s.parent; p; p = p->parent) p->segmentation->edit.undoStack.removeOpenGroupIfEmpty();
    };
    try {
        ostrel::utility::ProgressRange range(&progress);
        op(range);
    } catch (const ostrel::utility::ZeExCancel&) {
        if (recovery == Recovery::Fault) {
            s.engine->faulted = true;
            return ZE_FAILED;
        }
        recover();
        return ZE_CANCELLED;
    } catch (const std::bad_alloc&) {
        if (recovery == Recovery::Fault) {
            s.engine->faulted = true;
            return ZE_OUT_OF_MEMORY_FAULT;
        }
        recover();
        return ZE_OUT_OF_MEMORY;
    } catch (...) {
        s.engine->faulted = true;
        return ZE_FAILED;
    }
    s.segmentation->edit.undoStack.endCall();
    s.takeChangedRegion();
    return result;
}

}  // namespace zembra

#endif
