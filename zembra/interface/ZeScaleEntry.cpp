/*
 * Answers every image-scaling call with ZE_FAILED and reads none of the arguments.
 */
#include "zembra.h"

#include "ZeOperation.h"

extern "C" int ZeScaleImage(int, int, int, int, void*, int, int, int, int, const void*) {
    zembra::NewHandlerGuard guard;
    return ZE_FAILED;
}
