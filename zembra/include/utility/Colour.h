// Pixel and small fixed-vector types of the engine's arrays.
#ifndef ZEMBRA_UTILITY_COLOUR_H
#define ZEMBRA_UTILITY_COLOUR_H

#include <blitz/array.h>

namespace ostrel {
namespace utility {

// R, G, B, A in memory order; a TinyVector so component views work.
template <class T>
using Colour = blitz::TinyVector<T, 4>;

template <class T, int N>
using Vec = blitz::TinyVector<T, N>;

}  // namespace utility
}  // namespace ostrel

#endif
