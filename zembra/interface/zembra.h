// The engine's flat interface: plain functions, handles, records and int
// status codes. No exception ever leaves one of these functions.
//
// Threading: the interface holds no lock; the caller serialises every call
// on one engine (the application uses one command thread). ZeScaleImage has
// no engine and may be called from any thread.
#ifndef ZEMBRA_H
#define ZEMBRA_H

#include <cstdint>

extern "C" {

// Status codes returned by the entry points.
enum ZeResult {
    ZE_OK = 0,
    ZE_REJECTED = 1,          // unknown variable, variable on a sub-session, bad format or depth, unusable arguments
    ZE_CANCELLED = 2,         // cancelled through the progress callback; rolled back
    ZE_OUT_OF_MEMORY = 3,     // rolled back; the engine stays usable
    ZE_FAILED = 4,            // other failure; inside a session operation the engine is faulted
    ZE_FAULTED = 5,           // the engine is in fault state; nothing was done
    ZE_BAD_SESSION = 6,
    ZE_BAD_ENGINE = 7,
    ZE_OUT_OF_MEMORY_FAULT = 8,  // out of memory while recovering, or in Undo/Redo; engine faulted
    ZE_BAD_IMAGE = 9,
    ZE_NOT_ANALYSED = 10
};

// Bits of one status byte. 0 marks a pixel outside the working area.
enum ZeStatusBits {
    ZE_UNASSIGNED = 1,
    ZE_KEEP = 2,
    ZE_DROP = 4,
    ZE_BLEND = 8,
    ZE_FORCED_EDGE = 16,
    ZE_PROTECTED = 32,
    ZE_MASK_DONE = 64,      // working marks of Generate Mask only
    ZE_MASK_PENDING = 128
};
typedef unsigned char ZeStatus;

// Modes of ZeSelect.
enum ZeSelectMode {
    ZE_SELECT_PAINT = 0,   // the selection's own pixels
    ZE_SELECT_GROW = 1,    // flood within the touched labels, then grow through them
    ZE_SELECT_LABELS = 2,  // every pixel of the touched labels
    ZE_SELECT_FLOOD = 3    // flood within the label of each selected pixel
};

// ZeMaskRegion::blendKind; any other value is a plain blend.
enum ZeBlendKind {
    ZE_BLEND_PLAIN = 0,
    ZE_BLEND_CHOICES = 1,   // complex hair: matting against keep and drop palettes
    ZE_BLEND_MEMBRANE = 3
};

// Pixel formats of the interface.
enum ZePixelFormat {
    ZE_FORMAT_MASK = 0,     // one byte per pixel
    ZE_FORMAT_RGBA8 = 1,    // R, G, B, A bytes
    ZE_FORMAT_RGBA16 = 2,   // R, G, B, A words, 0..65535
    ZE_FORMAT_RGBA15 = 3    // R, G, B, A words, 0..32768
};

// Progress in percent; answering ZE_CANCELLED (2) cancels a cancellable
// operation. The engine passes a null user word.
typedef int (*ZeProgressCallback)(int percent, void* user);

struct ZeEngine;  // opaque

// A patch (with an optional mask, non-zero inside), a selection, or a block
// of status bytes for ZeSetStatus (then `mask` holds the bytes).
struct ZeSelection {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t maskRowBytes;
    int32_t reserved;  // not read by the engine
    const unsigned char* mask;
};

struct AnalysisOptions {
    float tolerance;   // 0..1
    int32_t edgeWidth; // 1..32
    uint8_t contrast;  // 0 low, 1 medium, 2 high
    uint8_t texture;   // 0 fine, 1 medium, 2 coarse
};

// One region outline: `count` (x, y) pairs in image coordinates.
struct ZePolyline {
    float* points;
    int32_t count;
    int32_t reserved;
};

// A published engine variable.
struct ZeVariable {
    float position;    // normalised value, clamped to 0..1
    const char* name;  // valid while the session lives
    const char* text;  // valid until the texts are next published
};

// What the caller may read of a session; the engine writes it.
struct ZeSession {
    int32_t x, y, width, height;  // patch rectangle in the parent's pixels
    int32_t changedX, changedY, changedWidth, changedHeight;  // statuses changed by the last operation
    AnalysisOptions analysis;
    ZeVariable* variables;
    int32_t variableCount;
    int32_t analysed;  // 1 after a completed Analyse Image
    ZePolyline* outlines;  // valid until the next Analyse Image or the end of the session
    int32_t outlineCount;
};

// A status image: one ZeStatus byte per pixel. The caller may read and write
// the bytes between calls but never frees them.
struct ZeImage {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t pixelFormat;
    unsigned char* pixels;
};

// ZeImageBuffer::depth: bits per channel of a Generate Mask buffer.
enum ZeDepth {
    ZE_DEPTH_8 = 1,
    ZE_DEPTH_16 = 2,
    ZE_DEPTH_15 = 3   // 16-bit words holding 0..32768
};

// An RGBA buffer handed to Generate Mask. `depth` (a ZeDepth) is read from
// the input descriptor only.
struct ZeImageBuffer {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t depth;
    void* pixels;
};

struct ZeForcedEdgeRecord {
    const float* points;  // count (x, y) pairs in status-image pixels
    uint32_t count;
    float width;
};

// Per-patch settings for Generate Mask.
struct ZeMaskRegion {
    ZeSelection selection;
    uint8_t active;
    int32_t keepColourSet;
    int32_t dropColourSet;
    uint8_t keepColour[3];  // blue, green, red
    uint8_t dropColour[3];
    float blendRatio;
    uint8_t blendKind;  // 1 choices, 3 membrane, other plain
    float value1;
    float value2;
};

struct ZePatchRect {
    int32_t x, y, width, height;
};

// Binds the progress function of operations that take no callback argument
// (Begin Session, End Session, Set Status, Undo, Redo, ...). Null disables it.
// Process-wide; returns the previous function.
ZeProgressCallback ZeSetAppCallback(ZeProgressCallback callback);

// Reads ZEMBRA_THREADS (a whole number 1..1024; unset means one thread per
// processor) once: every pool of the new engine runs that many threads.
ZeEngine* ZeInit();
int ZeFinish(ZeEngine* engine);

ZeSession* ZeBeginSession(ZeEngine* engine, int width, int height, int rowBytes,
                          int pixelFormat, const void* pixels);
ZeSession* ZeBeginSubSession(ZeSession* parent, const ZeSelection* patch, int analysable);
int ZeEndSession(ZeSession* session);

ZeImage* ZeNewStatusImage(ZeEngine* engine, int width, int height, int rowBytes,
                          int pixelFormat, const void* pixels);
int ZeDeleteStatusImage(ZeImage* image);

int ZeSetAnalysisParameters(ZeSession* session, AnalysisOptions options);
int ZeAnalyseImage(ZeSession* session, ZeProgressCallback callback);

int ZeSelect(ZeSession* session, ZeImage* image, const ZeSelection* selection,
             uint8_t newStatus, uint8_t otherStatus, int mode, float level,
             ZeProgressCallback callback);
int ZeDespeckleSelection(ZeSession* session, ZeImage* image, uint8_t despeckleSize);
int ZeAutoFill(ZeSession* session, ZeImage* image, const ZeSelection* region,
               int markedStatuses, float blendFactor);
int ZeAutoComplex(ZeSession* session, ZeImage* image, float parameter,
                  ZeProgressCallback callback);
int ZeSetStatus(ZeSession* session, ZeImage* image, const ZeSelection* block);
int ZeCopyStatusFromParent(ZeSession* session, ZeImage* image);
int ZeCopyStatusToParent(ZeSession* session, ZeImage* image);

int ZeUndo(ZeSession* session);
int ZeRedo(ZeSession* session);
int ZeNumAvailableUndo(ZeSession* session, unsigned* count);
int ZeNumAvailableRedo(ZeSession* session, unsigned* count);
int ZeBeginUndoStep(ZeSession* session);

int ZeGenerateMask(ZeSession* session, const ZePatchRect* patch, ZeImageBuffer output,
                   ZeImageBuffer input, ZeImage* image,
                   const ZeForcedEdgeRecord* edges, uint32_t edgeCount,
                   float fillWidth, float blendRatio,
                   const ZeMaskRegion* regions, uint32_t regionCount);

int ZeSetVariable(ZeSession* session, const char* name, float value);
int ZeGetVariable(ZeSession* session, ZeVariable* out, const char* name);

int ZeScaleImage(int dstWidth, int dstHeight, int dstRowBytes, int dstFormat, void* dstPixels,
                 int srcWidth, int srcHeight, int srcRowBytes, int srcFormat, const void* srcPixels);

}  // extern "C"

#endif
