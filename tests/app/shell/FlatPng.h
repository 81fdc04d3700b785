// A real grey PNG of width x height at `bits` (1 or 8) per pixel, every pixel
// black: deflate packs its rows about a thousand to one, so 65535 x 65535
// one-bit pixels take half a megabyte of file and half a gigabyte once
// decoded.
#ifndef ORVANE_TESTS_FLATPNG_H
#define ORVANE_TESTS_FLATPNG_H

#include <QByteArray>

#include <png.h>

#include <vector>

inline QByteArray flatGreyPng(png_uint_32 width, png_uint_32 height, int bits)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), int(length));
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bits, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t(width) * size_t(bits) + 7) / 8, 0);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

#endif
