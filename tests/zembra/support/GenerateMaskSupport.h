// Fixtures for Generate Mask through the flat interface.
#ifndef TESTS_ZEMBRA_GENERATEMASKSUPPORT_H
#define TESTS_ZEMBRA_GENERATEMASKSUPPORT_H

#include "EngineTestSupport.h"

#include <cstdint>
#include <vector>

namespace masktest {

// An RGBA buffer of any depth, with its descriptor.
template <class T>
struct Buffer {
    int width, height;
    std::vector<T> pixels;
    Buffer(int w, int h, T fill) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, fill) {}
    T* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void set(int x, int y, T r, T g, T b, T a) {
        T* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
    ZeImageBuffer descriptor(int depth) {
        return ZeImageBuffer{width, height, int(width * 4 * sizeof(T)), depth, pixels.data()};
    }
};

// A root session on an image whose analysis is taken as done: the flag an
// Analyse Image sets, so Generate Mask runs on it.
struct AnalysedSession {
    enginetest::Engine engine;
    enginetest::Rgba8 image;
    ZeSession* session;
    ZeImage* status;
    AnalysedSession(int w, int h) : image(w, h) {
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, w, h);
        session->analysed = 1;
    }
    uint8_t& at(int x, int y) { return enginetest::at(status, x, y); }
    void columns(int x0, int x1, uint8_t s) {
        for (int y = 0; y < status->height; ++y)
            for (int x = x0; x <= x1; ++x) at(x, y) = s;
    }
    void rows(int y0, int y1, uint8_t s) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < status->width; ++x) at(x, y) = s;
    }
};

inline int generate(AnalysedSession& a, ZeImageBuffer out, ZeImageBuffer in, const ZePatchRect* patch = nullptr,
                    const ZeForcedEdgeRecord* edges = nullptr, uint32_t edgeCount = 0,
                    const ZeMaskRegion* regions = nullptr, uint32_t regionCount = 0, float blendRatio = 0.0f) {
    return ZeGenerateMask(a.session, patch, out, in, a.status, edges, edgeCount, 1.0f, blendRatio, regions,
                          regionCount);
}

inline bool anyWorkingBit(ZeImage* img) {
    for (uint8_t s : enginetest::snapshot(img))
        if (s & 192) return true;
    return false;
}

}  // namespace masktest

#endif
