/*
 * Gives the timing programs PNG reading and writing through libpng's simplified API, wall and CPU
 * clocks, peak memory, and two measures on pixel masks. The PNG writers all end in one private
 * routine that throws when libpng reports failure, whereas a nonzero engine status ends the
 * process. Timer reads both clocks when constructed and again when printing, so it reports
 * differences. Nothing here keeps state between calls.
 */
#include "BenchSupport.h"

#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace bench {

Image readPng(const std::string& path, int channels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error(path + ": " + png.message);
    // Set before PNG_IMAGE_SIZE, which derives the buffer size from the format: a 10 x 10 image
    // takes 400 bytes as RGBA and 100 as grey. Any channels value other than 1 selects RGBA.
    png.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    Image img;
    img.width = int(png.width);
    img.height = int(png.height);
    img.channels = channels;
    img.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        throw std::runtime_error(path + ": " + png.message);
    }
    return img;
}

namespace {

void writePng(const std::string& path, int width, int height, const uint8_t* pixels, int rowBytes, uint32_t format) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = format;
    // libpng counts the row stride in components, which equals bytes here because both formats
    // passed in have 8-bit components.
    if (!png_image_write_to_file(&png, path.c_str(), 0, pixels, rowBytes, nullptr))
        throw std::runtime_error(path + ": " + png.message);
}

}  // namespace

void writePngRgba(const std::string& path, int width, int height, const uint8_t* rgba, int rowBytes) {
    writePng(path, width, height, rgba, rowBytes, PNG_FORMAT_RGBA);
}

void writePngGrey(const std::string& path, int width, int height, const uint8_t* grey, int rowBytes) {
    writePng(path, width, height, grey, rowBytes, PNG_FORMAT_GRAY);
}

// The distance to the set's nearest pixel in each column (up to n + 1),
// then the nearest over the columns within n.
std::vector<uint8_t> within(const std::vector<uint8_t>& set, int width, int height, int n) {
    // Distances are capped at far, so a column with no set pixel within n rows holds n + 1 and is
    // skipped in the search below.
    const int w = width, h = height, far = n + 1;
    std::vector<int> down(size_t(w) * h, far);
    for (int x = 0; x < w; ++x) {
        int d = far;
        for (int y = 0; y < h; ++y) {
            d = set[size_t(y) * w + size_t(x)] ? 0 : std::min(d + 1, far);
            down[size_t(y) * w + size_t(x)] = d;
        }
        // The downward pass saw only set pixels at or above each row; this upward pass adds those
        // below and keeps the smaller distance.
        d = far;
        for (int y = h - 1; y >= 0; --y) {
            d = set[size_t(y) * w + size_t(x)] ? 0 : std::min(d + 1, far);
            int& v = down[size_t(y) * w + size_t(x)];
            v = std::min(v, d);
        }
    }
    std::vector<uint8_t> near(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const int* row = &down[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            bool found = false;
            for (int dx = -n; dx <= n && !found; ++dx) {
                const int xx = x + dx;
                if (xx < 0 || xx >= w || row[xx] > n) continue;
                // Squared distances avoid a root. With n = 2, one column aside and 1 row away
                // counts (1 + 1 <= 4), but 2 rows away does not (1 + 4 > 4).
                found = dx * dx + row[xx] * row[xx] <= n * n;
            }
            near[size_t(y) * w + size_t(x)] = found;
        }
    }
    return near;
}

void writeCompositePng(const std::string& path, int width, int height, const uint8_t* rgba, uint8_t r, uint8_t g,
                       uint8_t b) {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    const uint8_t back[3] = {r, g, b};
    for (size_t i = 0; i < out.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Adding 127 rounds to nearest instead of down: 200 at alpha 128 over 0 gives (25600 +
        // 127) / 255 = 100.
        for (int c = 0; c < 3; ++c) out[i + c] = uint8_t((rgba[i + c] * a + back[c] * (255 - a) + 127) / 255);
        out[i + 3] = 255;
    }
    writePngRgba(path, width, height, out.data(), width * 4);
}

double wallSeconds() {
    // The steady clock never steps back, but its epoch is arbitrary, so only differences between
    // two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time is summed over the process's threads, so a parallel run can show more CPU than
// wall time.
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

uint64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in units of 1024 bytes.
    return uint64_t(usage.ru_maxrss) * 1024u;
}

void Timer::print(const char* what, int width) const {
    std::printf("%-*s wall %8.3f s   cpu %8.3f s\n", width, what, wallSeconds() - wall0, cpuSeconds() - cpu0);
}

void check(int code, const char* what) {
    if (code != 0) {
        // std::exit does not unwind the stack, so destructors of the caller's locals do not run.
        std::fprintf(stderr, "%s failed with status %d\n", what, code);
        std::exit(1);
    }
}

FalseOpaque falseOpaque(int width, int height, const uint8_t* alpha, int step, const uint8_t* truth,
                        const std::vector<uint8_t>& inside) {
    const size_t n = size_t(width) * size_t(height);
    // 0 is unmarked, 1 is marked but not yet visited, 2 is already assigned to an area.
    std::vector<uint8_t> marked(n, 0);
    FalseOpaque out;
    for (size_t i = 0; i < n; ++i)
        if (inside[i] && alpha[i * size_t(step)] >= 128 && truth[i] <= 25) {
            marked[i] = 1;
            ++out.pixels;
        }
    std::vector<size_t> stack;
    for (size_t i = 0; i < n; ++i) {
        if (marked[i] != 1) continue;
        long size = 0;
        marked[i] = 2;
        stack.push_back(i);
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            ++size;
            const int x = int(p % size_t(width)), y = int(p / size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width || yy >= height) continue;
                    const size_t q = size_t(yy) * size_t(width) + size_t(xx);
                    if (marked[q] == 1) {
                        // Changed on pushing, not on popping, so a pixel reached from several
                        // neighbours enters the stack once and is counted once.
                        marked[q] = 2;
                        stack.push_back(q);
                    }
                }
        }
        out.largest = std::max(out.largest, size);
    }
    return out;
}

}  // namespace bench
