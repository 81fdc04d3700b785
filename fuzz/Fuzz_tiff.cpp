// TIFF files: a file our checks pass is decoded with every value its
// directory holds; libtiff ignoring one it cannot use (a colour map of the
// wrong length) is a finding.
#include "FuzzSupport.h"

#include <QByteArray>

#include <cstdarg>
#include <cstdio>

#include <tiffio.h>

namespace {

bool g_ignored = false;

void watchWarnings(const char*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (QByteArray(text).contains("ColorMap") && QByteArray(text).contains("ignored"))
        g_ignored = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::init();
    TIFFSetWarningHandler(watchWarnings);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QImage image;
    g_ignored = false;
    if (fuzzsupport::decode(bytes, QByteArray(), image) == ToolkitImageReader::Decoded && g_ignored)
        fuzzsupport::finding("a TIFF decoded without its colour map");
    return 0;
}
