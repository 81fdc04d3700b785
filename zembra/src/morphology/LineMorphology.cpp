/*
 * Running maximum and minimum of a byte image along one dimension, each handing its operator to
 * convolveLineFast for dimension 0 or convolveLineTransposed for dimension 1 and returning the box
 * that gives.
 */
#include "morphology/LineMorphology.h"

namespace ostrel {
namespace morphology {

// Copying a blitz array shares its data, so out, though passed by value, writes the caller's
// pixels.
PixelBox runningMaxDim0(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out) {
    return convolveLineFast(in, g, MaxOp(), out, ProgressRange());
}

PixelBox runningMaxDim1(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out) {
    return convolveLineTransposed(in, g, MaxOp(), out, ProgressRange());
}

PixelBox runningMinDim0(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out) {
    return convolveLineFast(in, g, MinOp(), out, ProgressRange());
}

PixelBox runningMinDim1(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out) {
    return convolveLineTransposed(in, g, MinOp(), out, ProgressRange());
}

}  // namespace morphology
}  // namespace ostrel
