// Entry points of the analysis and the analysis-driven edits. Until the
// analysis stages are in this build, no session can be analysed: these
// answer "analysis missing" (or a plain failure for Analyse Image itself)
// without touching the session.
#include "zembra.h"

#include "ZeOperation.h"

using namespace zembra;

namespace {
int checkEdit(ZeSession* handle, ZeImage* imageHandle) {
    NewHandlerGuard guard;
    int code;
    if (!checkedImage(imageHandle, code)) return code;
    if (!checkedSession(handle, code)) return code;
    return ZE_NOT_ANALYSED;
}
}  // namespace

extern "C" {

int ZeAnalyseImage(ZeSession* handle, ZeProgressCallback) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    if (!s->analysable) return ZE_NOT_ANALYSED;
    return ZE_FAILED;
}

int ZeDespeckleSelection(ZeSession* handle, ZeImage* image, uint8_t) { return checkEdit(handle, image); }

int ZeAutoFill(ZeSession* handle, ZeImage* image, const ZeSelection*, int, float) {
    return checkEdit(handle, image);
}

int ZeAutoComplex(ZeSession* handle, ZeImage* image, float, ZeProgressCallback) { return checkEdit(handle, image); }

}  // extern "C"
