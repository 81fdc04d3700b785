// Base of every object behind a handle. The signature is -5 while alive and
// 0 after destruction; handles are checked against the live registry first,
// so a freed handle is refused without reading its memory.
#ifndef ZEMBRA_ZESIGNED_H
#define ZEMBRA_ZESIGNED_H

#include <cstdint>

namespace zembra {

struct ZeSigned {
    static const int32_t Alive = -5;
    int32_t signature = Alive;
    ~ZeSigned() { signature = 0; }
};

}  // namespace zembra

#endif
