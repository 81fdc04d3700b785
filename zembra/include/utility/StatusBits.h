// Groups of the status bits of zembra.h, as the edits and the cut-out test
// them. Single bits use the interface's own names (ZE_KEEP, ZE_MASK_DONE...).
#ifndef ZEMBRA_UTILITY_STATUSBITS_H
#define ZEMBRA_UTILITY_STATUSBITS_H

#include "zembra.h"

namespace ostrel {
namespace utility {

// Unassigned, Keep, Drop and Blend: the base status of a pixel.
constexpr unsigned char kBaseStatusBits = ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND;
constexpr unsigned char kKeepOrDrop = ZE_KEEP | ZE_DROP;
// A forced edge or protection: pixels the fills leave alone.
constexpr unsigned char kEdgeOrProtected = ZE_FORCED_EDGE | ZE_PROTECTED;
// Every bit the caller owns; the two above are Generate Mask's working marks.
constexpr unsigned char kCallerBits = kBaseStatusBits | kEdgeOrProtected;
constexpr unsigned char kMaskWorkBits = ZE_MASK_DONE | ZE_MASK_PENDING;

}  // namespace utility
}  // namespace ostrel

#endif
