// Entry points of the analysis and of Generate Mask. Until the analysis
// stages are in this build, no session can be analysed: these answer
// "analysis missing" (or a plain failure for Analyse Image itself) without
// touching the session.
#include "zembra.h"

#include "ZeOperation.h"

using namespace zembra;

extern "C" {

int ZeAnalyseImage(ZeSession* handle, ZeProgressCallback) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!s->analysable) return ZE_NOT_ANALYSED;
    return ZE_FAILED;
}

}  // extern "C"
