// Small fixtures for tests through the engine's flat interface.
#ifndef TESTS_ZEMBRA_ENGINETESTSUPPORT_H
#define TESTS_ZEMBRA_ENGINETESTSUPPORT_H

#include "ZeEngine.h"
#include "zembra.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace enginetest {

// An engine finished at the end of the test. A faulted engine cannot be
// finished; it is parked where the leak checker still sees it.
struct Engine {
    ZeEngine* e;
    // ZeInit's engine, or one whose pools run `threads` threads.
    Engine() : e(ZeInit()) {}
    explicit Engine(int threads) : e(zembra::startEngine(threads)) {}
    ~Engine() {
        if (e && ZeFinish(e) == ZE_FAULTED) parked().push_back(e);
    }
    static std::vector<ZeEngine*>& parked() {
        // Never destroyed, so the leak checker still sees the engines at exit.
        static std::vector<ZeEngine*>* engines = new std::vector<ZeEngine*>();
        return *engines;
    }
};

// An opaque 8-bit RGBA image of one colour.
struct Rgba8 {
    int width, height;
    std::vector<uint8_t> pixels;
    Rgba8(int w, int h, uint8_t r = 10, uint8_t g = 20, uint8_t b = 30, uint8_t a = 255)
        : width(w), height(h), pixels(size_t(w) * size_t(h) * 4) {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = a;
        }
    }
    int rowBytes() const { return width * 4; }
};

// Soft diagonal stripes and a disc: a few regions with real edges.
inline Rgba8 stripesAndDisc(int w, int h) {
    Rgba8 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
            const bool disc = (x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < (h / 4) * (h / 4);
            const bool stripe = ((x + y) / 12) % 2 == 0;
            p[0] = disc ? 220 : (stripe ? 40 : 90);
            p[1] = disc ? 60 : (stripe ? 140 : 100);
            p[2] = disc ? 50 : (stripe ? 60 : 200);
            p[3] = 255;
        }
    return img;
}

inline ZeSession* beginSession(ZeEngine* e, const Rgba8& img) {
    return ZeBeginSession(e, img.width, img.height, img.rowBytes(), ZE_FORMAT_RGBA8, img.pixels.data());
}

// A status image with every status 1 (format 0).
inline ZeImage* newStatusImage(ZeEngine* e, int w, int h) { return ZeNewStatusImage(e, w, h, w, ZE_FORMAT_MASK, nullptr); }

inline uint8_t& at(ZeImage* img, int x, int y) { return img->pixels[size_t(y) * size_t(img->rowBytes) + size_t(x)]; }

inline void fill(ZeImage* img, uint8_t value) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) at(img, x, y) = value;
}

inline std::vector<uint8_t> snapshot(ZeImage* img) {
    std::vector<uint8_t> v;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) v.push_back(at(img, x, y));
    return v;
}

inline ZeSelection rect(int x, int y, int w, int h, const uint8_t* mask = nullptr, int maskRowBytes = 0) {
    ZeSelection s{};
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.maskRowBytes = mask ? (maskRowBytes ? maskRowBytes : w) : 0;
    s.mask = mask;
    return s;
}

inline void expectChanged(const ZeSession* s, int x, int y, int w, int h) {
    EXPECT_EQ(s->changedX, x);
    EXPECT_EQ(s->changedY, y);
    EXPECT_EQ(s->changedWidth, w);
    EXPECT_EQ(s->changedHeight, h);
}

inline unsigned undoCount(ZeSession* s) {
    unsigned n = 12345;
    EXPECT_EQ(ZeNumAvailableUndo(s, &n), ZE_OK);
    return n;
}
inline unsigned redoCount(ZeSession* s) {
    unsigned n = 12345;
    EXPECT_EQ(ZeNumAvailableRedo(s, &n), ZE_OK);
    return n;
}

// Paints `status` over a rectangle with mode 0 (other status: every base status).
inline int paint(ZeSession* s, ZeImage* img, int x, int y, int w, int h, uint8_t status, uint8_t other = 15) {
    ZeSelection sel = rect(x, y, w, h);
    return ZeSelect(s, img, &sel, status, other, 0, 0.0f, nullptr);
}

}  // namespace enginetest

#endif
