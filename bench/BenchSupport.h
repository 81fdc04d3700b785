// Helpers of the timing programs: a small PNG reader and writer, clocks and
// peak memory. Outside the engine on purpose: the engine reads no files.
#ifndef BENCH_BENCHSUPPORT_H
#define BENCH_BENCHSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 (grey) or 4 (RGBA)
    std::vector<uint8_t> pixels;
};

// Reads a PNG as 8-bit RGBA (channels 4) or 8-bit grey (channels 1).
// Throws std::runtime_error with the reason.
Image readPng(const std::string& path, int channels);
void writePngRgba(const std::string& path, int width, int height, const uint8_t* rgba, int rowBytes);
void writePngGrey(const std::string& path, int width, int height, const uint8_t* grey, int rowBytes);
// The cut-out composited over one opaque colour, for looking at edges.
void writeCompositePng(const std::string& path, int width, int height, const uint8_t* rgba, uint8_t r, uint8_t g,
                       uint8_t b);

double wallSeconds();
double cpuSeconds();
// Peak resident memory of this process, in bytes.
uint64_t peakResidentBytes();
// The middle of some timings (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

// Wall and CPU time since construction, printed after a label of `width`
// columns.
struct Timer {
    double wall0 = wallSeconds(), cpu0 = cpuSeconds();
    void print(const char* what, int width) const;
};

// Background made opaque: over the pixels where `inside` is nonzero, those
// whose alpha (every `step`-th byte of `alpha` from its first) is at least
// 128 where the truth's is at most 25, and the largest 8-connected area of
// them.
struct FalseOpaque {
    long pixels = 0;
    long largest = 0;
};
FalseOpaque falseOpaque(int width, int height, const uint8_t* alpha, int step, const uint8_t* truth,
                        const std::vector<uint8_t>& inside);

// Every pixel within n pixels (Euclidean) of a nonzero pixel of `set` (one
// byte a pixel, rows packed): 1 there, 0 elsewhere.
std::vector<uint8_t> within(const std::vector<uint8_t>& set, int width, int height, int n);

// Ends the program with a message when an engine call returned a status
// other than 0 (success).
void check(int code, const char* what);

}  // namespace bench

#endif
