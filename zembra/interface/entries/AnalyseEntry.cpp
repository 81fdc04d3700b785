// Analyse Image: the session frame around the analysis pipeline and the
// outline build.
#include "zembra.h"

#include "Variables.h"
#include "EntryOperation.h"

using namespace zembra;

// Unlike the edits, this does not go through sessionOperation: it opens no undo call and has its
// own recovery, so guarded only catches what escapes from the steps outside the try blocks.
extern "C" int ZeAnalyseImage(ZeSession* handle, ZeProgressCallback callback) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!s->analysable) return ZE_NOT_ANALYSED;
    return guarded(s, [&]() -> int {
        ZeInProgress progress(callback, "Analyse Image", true);
        classification::GlobalClassification& global = s->segmentation->classes.globalClassification;
        // Taken before any stage runs, so that a cancelled or out-of-memory run can put the
        // numbering back.
        const classification::GlobalClassification::Numbering numbering = global.numbering();
        int result = ZE_OK;
        try {
            ostrel::utility::ProgressRange range(&progress);
            s->releaseOutlines();
            // Read before the flag is cleared on the next line. With the flag at 0 during the run,
            // analysisAvailable does not take half-built arrays for a completed analysis.
            const bool first = s->analysed == 0;
            s->analysed = 0;
            s->runAnalysisStages(first, range.subRange(0.9f));
            s->analysed = 1;
            s->publishRegionOutlines(range.subRange(1.0f));
            s->variableSet->commitAll();
        } catch (const ostrel::utility::ZeExCancel&) {
            result = ZE_CANCELLED;
        } catch (const std::bad_alloc&) {
            result = ZE_OUT_OF_MEMORY;
        } catch (...) {
            s->engine->faulted = true;
            return ZE_FAILED;
        }
        // Only a cancel or an out-of-memory gets here with a result other than ZE_OK; other
        // exceptions have already faulted the engine and returned.
        if (result != ZE_OK) {
            // Back to the values of the last completed analysis; the next run is a full one.
            try {
                s->analysed = 0;
                global.restoreNumbering(numbering);
                s->releaseOutlines();
                s->variableSet->revert();
                s->refreshVariables();
                s->variableSet->commitAll();
            } catch (const std::bad_alloc&) {
                s->engine->faulted = true;
                return ZE_OUT_OF_MEMORY_FAULT;
            } catch (...) {
                s->engine->faulted = true;
                return ZE_FAILED;
            }
        }
        // Reached after a success and after a completed recovery alike, so sub-sessions are
        // updated in both cases.
        s->shareAnalysisWithSubSessions();
        s->takeChangedRegion();
        return result;
    });
}
