// Analyse Image: the session frame around the analysis pipeline and the
// outline build.
#include "zembra.h"

#include "Variables.h"
#include "ZeOperation.h"

using namespace zembra;

// Decides from the variables' change marks how much of the analysis to repeat. When nothing
// relevant changed and force is false, the earlier results stand and only the progress is
// reported.
void ZeInSession::runAnalysisStages(bool force, ostrel::utility::ProgressRange range) {
    Variables& v = *variableSet;
    const bool full = force || v.maxBits().changed() || v.tPercent().changed() || v.texture().changed();
    const bool partial = v.imageTol().changed() || v.featureTol().changed() || v.focus().changed() ||
                         v.colourBits().changed() || v.interpolation().changed() || v.resolution().changed() ||
                         v.overlap().changed();
    if (full || partial) {
        applyVariables();
        classification::Segmentation& seg = *segmentation;
        // Only a full run drops the features and sets featureStage back to 0; a partial run hands
        // both to analyse as the last run left them.
        if (full) {
            seg.analysis.features.free();
            seg.analysis.featureStage = 0;
        }
        const blitz::Array<unsigned char, 2>* mask =
            selectionArea && selectionArea->mask ? &selectionArea->maskArray : nullptr;
        seg.analyse(mask, range.subRange(0.8f));
    }
    range.report(1.0f);
}

void ZeInSession::shareAnalysisWithSubSessions() {
    // After a failed or cancelled analysis the flag is 0, so sub-sessions are not given a
    // half-built result.
    if (!analysed) return;
    for (ZeInSession* sub : subSessions)
        if (!sub->analysable) sub->segmentation->shareParentAnalysis();
}

extern "C" int ZeAnalyseImage(ZeSession* handle, ZeProgressCallback callback) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!s->analysable) return ZE_NOT_ANALYSED;
    return guarded(s, [&]() -> int {
        ZeInProgress progress(callback, "Analyse Image", true);
        int result = ZE_OK;
        try {
            ostrel::utility::ProgressRange range(&progress);
            s->releaseOutlines();
            // Must be read before the flag is cleared. The flag stays 0 until the stages finish,
            // so a run that fails makes the next one a forced full run.
            const bool first = s->analysed == 0;
            s->analysed = 0;
            s->runAnalysisStages(first, range.subRange(0.9f));
            s->analysed = 1;
            s->publishRegionOutlines(range.subRange(1.0f));
            // Committing comes last: an exception in any earlier step leaves the old committed
            // positions in place for revert.
            s->variableSet->commitAll();
        } catch (const ostrel::utility::ZeExCancel&) {
            result = ZE_CANCELLED;
        } catch (const std::bad_alloc&) {
            result = ZE_OUT_OF_MEMORY;
        } catch (...) {
            s->engine->faulted = true;
            return ZE_FAILED;
        }
        if (result != ZE_OK) {
            // Back to the values of the last completed analysis; the next run is a full one.
            try {
                s->analysed = 0;
                s->releaseOutlines();
                s->variableSet->revert();
                s->refreshVariables();
                s->variableSet->commitAll();
            } catch (const std::bad_alloc&) {
                // Memory ran out during the recovery itself, so the session is not known to be
                // restored and the whole engine is faulted, unlike the plain ZE_OUT_OF_MEMORY
                // above.
                s->engine->faulted = true;
                return ZE_OUT_OF_MEMORY_FAULT;
            } catch (...) {
                s->engine->faulted = true;
                return ZE_FAILED;
            }
        }
        s->shareAnalysisWithSubSessions();
        s->takeChangedRegion();
        return result;
    });
}
