// Placeholder entry points; replaced as the engine grows.
#include "zembra.h"
#include "ZeInProgress.h"

extern "C" {
ZeProgressCallback ZeSetAppCallback(ZeProgressCallback cb) { return zembra::ZeInProgress::setAppCallback(cb); }
ZeEngine* ZeInit() { return nullptr; }
int ZeFinish(ZeEngine*) { return ZE_BAD_ENGINE; }
ZeSession* ZeBeginSession(ZeEngine*, int, int, int, int, const void*) { return nullptr; }
ZeSession* ZeBeginSubSession(ZeSession*, const ZeSelection*, int) { return nullptr; }
int ZeEndSession(ZeSession*) { return ZE_BAD_SESSION; }
ZeImage* ZeNewStatusImage(ZeEngine*, int, int, int, int, const void*) { return nullptr; }
int ZeDeleteStatusImage(ZeImage*) { return ZE_BAD_IMAGE; }
int ZeSetAnalysisParameters(ZeSession*, AnalysisOptions) { return ZE_BAD_SESSION; }
int ZeAnalyseImage(ZeSession*, ZeProgressCallback) { return ZE_BAD_SESSION; }
int ZeSelect(ZeSession*, ZeImage*, const ZeSelection*, uint8_t, uint8_t, int, float, ZeProgressCallback) { return ZE_BAD_SESSION; }
int ZeDespeckleSelection(ZeSession*, ZeImage*, uint8_t) { return ZE_BAD_SESSION; }
int ZeAutoFill(ZeSession*, ZeImage*, const ZeSelection*, int, float) { return ZE_BAD_SESSION; }
int ZeAutoComplex(ZeSession*, ZeImage*, float, ZeProgressCallback) { return ZE_BAD_SESSION; }
int ZeSetStatus(ZeSession*, ZeImage*, const ZeSelection*) { return ZE_BAD_SESSION; }
int ZeCopyStatusFromParent(ZeSession*, ZeImage*) { return ZE_BAD_SESSION; }
int ZeCopyStatusToParent(ZeSession*, ZeImage*) { return ZE_BAD_SESSION; }
int ZeUndo(ZeSession*) { return ZE_BAD_SESSION; }
int ZeRedo(ZeSession*) { return ZE_BAD_SESSION; }
int ZeNumAvailableUndo(ZeSession*, unsigned*) { return ZE_BAD_SESSION; }
int ZeNumAvailableRedo(ZeSession*, unsigned*) { return ZE_BAD_SESSION; }
int ZeBeginUndoStep(ZeSession*) { return ZE_BAD_SESSION; }
int ZeGenerateMask(ZeSession*, const ZePatchRect*, ZeImageBuffer, ZeImageBuffer, ZeImage*,
                   const ZeForcedEdgeRecord*, uint32_t, float, float, const ZeMaskRegion*, uint32_t) { return ZE_BAD_SESSION; }
int ZeSetVariable(ZeSession*, const char*, float) { return ZE_BAD_SESSION; }
int ZeGetVariable(ZeSession*, ZeVariable*, const char*) { return ZE_BAD_SESSION; }
int ZeScaleImage(int, int, int, int, void*, int, int, int, int, const void*) { return ZE_FAILED; }
}
