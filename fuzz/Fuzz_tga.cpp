// TGA files: a decoded image has the size its header declares.
#include "FuzzSupport.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QImage image;
    // Input the reader rejects proves nothing about the size.
    if (fuzzsupport::decode(bytes, "tga", image) != ToolkitImageReader::Decoded)
        return 0;
    // Width sits at offset 12 and height at 14, low byte first: bytes 0x40 0x01 read as 320.
    const QSize declared(qFromLittleEndian<quint16>(data + 12), qFromLittleEndian<quint16>(data + 14));
    if (image.size() != declared)
        fuzzsupport::finding("a TGA decoded at another size than its header declares");
    return 0;
}
