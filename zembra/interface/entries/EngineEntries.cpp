// Entry points of the engine's life, its sessions and status images, the
// analysis settings and the variables: check handles, run the operation,
// turn every exception into a status code.
#include "zembra.h"

#include "EntryOperation.h"
#include "ZeEngine.h"
#include "ZeInImage.h"
#include "ZeInSession.h"
#include "utility/Threads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace zembra;
using ostrel::utility::PixelBox;

extern "C" {

ZeProgressCallback ZeSetAppCallback(ZeProgressCallback cb) { return ZeInProgress::setAppCallback(cb); }

// The one place the engine reads its thread setting.
ZeEngine* ZeInit() {
    NewHandlerGuard guard;
    return startEngine(ostrel::utility::threadCountFrom(std::getenv("ZEMBRA_THREADS")));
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
        auto root = std::find_if(engine->sessions.begin(), engine->sessions.end(),
                                 [](const auto& entry) { return !entry.second->parent; });
        if (root == engine->sessions.end()) break;
        delete root->second;
    }
    while (!engine->images.empty()) delete engine->images.begin()->second;
    removeLiveEngine(engine);
    delete engine;
    return ZE_OK;
}

ZeSession* ZeBeginSession(ZeEngine* e, int width, int height, int rowBytes, int pixelFormat, const void* pixels) {
    NewHandlerGuard guard;
    int code;
    ZeEngine* engine = checkedEngine(e, code);
    if (!engine || !pixels || width <= 0 || height <= 0 || pixelFormat != ZE_FORMAT_RGBA8 ||
        int64_t(rowBytes) < 4 * int64_t(width))
        return nullptr;
    try {
        return new ZeInSession(engine, width, height, rowBytes, pixels);
    } catch (const ostrel::utility::ZeExCancel&) {
        return nullptr;
    } catch (...) {
        engine->faulted = true;
        return nullptr;
    }
}

ZeSession* ZeBeginSubSession(ZeSession* parentHandle, const ZeSelection* patch, int analysable) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* parent = checkedSession(parentHandle, code);
    if (!parent || !patch || patch->width <= 0 || patch->height <= 0 || !selectionUsable(*patch)) return nullptr;
    // Clip the patch to the parent's image; a patch outside it gives null.
    const int64_t x1 = int64_t(patch->x) + patch->width - 1, y1 = int64_t(patch->y) + patch->height - 1;
    PixelBox box = PixelBox::domainOf(parent->image);
    if (!box.intersect(PixelBox(patch->y, patch->x, int(std::min<int64_t>(y1, INT32_MAX)),
                                int(std::min<int64_t>(x1, INT32_MAX)))))
        return nullptr;
    ZeSelection clipped = *patch;
    clipped.x = box.lower[1];
    clipped.y = box.lower[0];
    clipped.width = box.cols();
    clipped.height = box.rows();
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
        ZeInProgress progress(ZeInProgress::appCallback(), "End Session", false);
        delete s;
        return ZE_OK;
    } catch (...) {
        markFaulted(s);
        return ZE_FAILED;
    }
}

ZeImage* ZeNewStatusImage(ZeEngine* e, int width, int height, int rowBytes, int pixelFormat, const void* pixels) {
    NewHandlerGuard guard;
    int code;
    ZeEngine* engine = checkedEngine(e, code);
    // Rows are padded to 4 bytes, and the padded width must fit an int.
    if (!engine || width <= 0 || height <= 0 || width > INT_MAX - 3) return nullptr;
    const bool seeded = pixelFormat >= ZE_FORMAT_RGBA8 && pixelFormat <= ZE_FORMAT_RGBA15;
    if (seeded && (!pixels || int64_t(rowBytes) < int64_t(ZeInImage::bytesPerPixel(pixelFormat)) * width)) return nullptr;
    ZeInImage* image = nullptr;
    try {
        image = new ZeInImage(engine, width, height);
        for (int r = 0; r < height; ++r) {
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
                    std::memcpy(&alpha, in + 8 * c + 6, 2);
                    opaque = alpha == (pixelFormat == ZE_FORMAT_RGBA16 ? 65535 : 32768);
                }
                out[c] = opaque ? 1 : 0;
            }
        }
        return image;
    } catch (...) {
        delete image;
        return nullptr;
    }
}

// The image leaves the engine at once; its bytes go when the last undo step
// that refers to them goes (Blitz++ reference counts). Patch sessions drop
// their working images of it, so that a later image whose bytes happen to
// land at the same address never meets them.
int ZeDeleteStatusImage(ZeImage* handle) {
    NewHandlerGuard guard;
    ZeInImage* image = liveImage(handle);
    if (!image) return ZE_BAD_IMAGE;
    ZeEngine* engine = image->engine;
    if (engine->faulted) return ZE_FAULTED;
    for (const auto& entry : engine->sessions) entry.second->workingImages.erase(image->pixels);
    delete image;
    return ZE_OK;
}

int ZeSetAnalysisParameters(ZeSession* handle, AnalysisOptions options) {
    NewHandlerGuard guard;
    int code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] { return s->setAnalysisParameters(options); });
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
        const ZeVariable* v = s->findVariable(name);
        if (!v) return int(ZE_REJECTED);
        *out = *v;
        return int(ZE_OK);
    });
}

}  // extern "C"
