// Icons: the first byte picks the reader (ICO, CUR, ICNS), the rest is the file.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::init();
    if (size < 1)
        return 0;
    static const char* const kinds[] = {"ico", "cur", "icns"};
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    QImage image;
    fuzzsupport::decode(bytes, kinds[data[0] % 3], image);
    return 0;
}
