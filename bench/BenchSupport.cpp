#include "BenchSupport.h"

#include <png.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace bench {

Image readPng(const std::string& path, int channels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error(path + ": " + png.message);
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

void writePngRgba(const std::string& path, int width, int height, const uint8_t* rgba, int rowBytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba, rowBytes, nullptr))
        throw std::runtime_error(path + ": " + png.message);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

uint64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024u;
}

}  // namespace bench
