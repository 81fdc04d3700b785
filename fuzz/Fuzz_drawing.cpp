// Drawings and compressed drawings: our reading, then the toolkit's parse of
// the copy written from it. The copy must read again as itself.
#include "FuzzSupport.h"

#include "formats/DrawingCopy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const bool packed = bytes.startsWith("\x1f\x8b");
    QImage image;
    fuzzsupport::decode(bytes, packed ? "svgz" : "svg", image);
    QByteArray text = bytes, copy, again;
    if (packed && !DrawingCopy::inflate(bytes, ContainerImageCheck::MaxDrawingBytes, text))
        return 0;
    if (DrawingCopy::write(text, copy, nullptr, nullptr) != ContainerImageCheck::Sound)
        return 0;
    if (DrawingCopy::write(copy, again, nullptr, nullptr) != ContainerImageCheck::Sound || again != copy)
        fuzzsupport::finding("the copy of a drawing does not read as itself");
    return 0;
}
