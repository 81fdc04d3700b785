// The calls of the Generate Mask body that differ by output depth.
#ifndef ZEMBRA_SRC_CUTOUT_MASKBODYDEPTHS_H
#define ZEMBRA_SRC_CUTOUT_MASKBODYDEPTHS_H

#include "classification/Segmentation.h"

namespace classification {
namespace maskbody {

using namespace ostrel::matting;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
typedef Segmentation::Rgba Rgba;
typedef Segmentation::Rgba16 Rgba16;
typedef Segmentation::Factor Factor;

// The parameter list and the argument list are a pair: the second passes on the names the first
// declares, in the same order. A parameter added to one must be added to the other and to the
// Segmentation cores called below. Both macros are undefined at the end of the header, so they do
// not leak into its includers.
#define ZEMBRA_CORE_TAIL                                                                                         \
    const StatusArray *s, const PixelBox *b, const AutoFillResult *f, const Factor *k, const StatusArray *ratios, \
        const KeepDropDistance *d, int mode, const MaskRegion *patch, ProgressRange range
#define ZEMBRA_CORE_PASS s, b, f, k, ratios, d, mode, patch, range

// The three structs have the same member names and differ in Pixel and in the Segmentation call
// behind each member, so code written against one compiles against the others. Here Pixel is Rgba
// itself, which gives core and coreAnalysed identical signatures; only their names keep them
// apart.
struct Body8 {
    typedef Rgba Pixel;
    static int core(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                    const blitz::Array<Pixel, 2>* a, ZEMBRA_CORE_TAIL) {
        return seg.generateMaskCore8(o, i, a, ZEMBRA_CORE_PASS);
    }
    // The analysed image is 8-bit Rgba at all three depths. At this depth it needs no conversion,
    // while the 16- and 15-bit forms scale it up before running their core.
    static int coreAnalysed(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                            const blitz::Array<Rgba, 2>* a, ZEMBRA_CORE_TAIL) {
        return seg.maskCoreWithAnalysedImage8(o, i, a, ZEMBRA_CORE_PASS);
    }
    // Unlike the other members, this one takes the status by non-const reference, so the call may
    // change it. It also reorders the arguments and adds the segmentation's own inputImage as the
    // last one.
    static int matte(Segmentation& seg, const blitz::Array<Pixel, 2>& i, StatusArray& s, blitz::Array<Pixel, 2> o,
                     const PixelBox& b, const Factor& k, const MaskRegion& p, ProgressRange r) {
        return seg.matteWithAnalysedImage8(i, s, o, b, k, p, r, seg.inputImage);
    }
    static int profile(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                       const StatusArray* s, const Factor* k, Segmentation::EdgeLines e, ProgressRange r) {
        return seg.profileEdges8(o, i, s, k, e, r);
    }
};

struct Body16 {
    typedef Rgba16 Pixel;
    static int core(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                    const blitz::Array<Pixel, 2>* a, ZEMBRA_CORE_TAIL) {
        return seg.generateMaskCore16(o, i, a, ZEMBRA_CORE_PASS);
    }
    static int coreAnalysed(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                            const blitz::Array<Rgba, 2>* a, ZEMBRA_CORE_TAIL) {
        return seg.maskCoreWithAnalysedImage16(o, i, a, ZEMBRA_CORE_PASS);
    }
    static int matte(Segmentation& seg, const blitz::Array<Pixel, 2>& i, StatusArray& s, blitz::Array<Pixel, 2> o,
                     const PixelBox& b, const Factor& k, const MaskRegion& p, ProgressRange r) {
        return seg.matteWithAnalysedImage16(i, s, o, b, k, p, r, seg.inputImage);
    }
    static int profile(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                       const StatusArray* s, const Factor* k, Segmentation::EdgeLines e, ProgressRange r) {
        return seg.profileEdges16(o, i, s, k, e, r);
    }
};

// Pixel is the same type as in Body16, so the compiler cannot tell the two depths apart. Passing
// 15-bit pixels to Body16 would compile and be treated as having a full value of 65535 instead of
// 32768.
struct Body15 {
    typedef Rgba16 Pixel;
    static int core(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                    const blitz::Array<Pixel, 2>* a, ZEMBRA_CORE_TAIL) {
        return seg.generateMaskCore15(o, i, a, ZEMBRA_CORE_PASS);
    }
    static int coreAnalysed(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                            const blitz::Array<Rgba, 2>* a, ZEMBRA_CORE_TAIL) {
        // The 8-bit analysed image is scaled so that 255 becomes 32768, the full value of this
        // depth, before the core sees it.
        return seg.maskCoreWithAnalysedImage15(o, i, a, ZEMBRA_CORE_PASS);
    }
    static int matte(Segmentation& seg, const blitz::Array<Pixel, 2>& i, StatusArray& s, blitz::Array<Pixel, 2> o,
                     const PixelBox& b, const Factor& k, const MaskRegion& p, ProgressRange r) {
        return seg.matteWithAnalysedImage15(i, s, o, b, k, p, r, seg.inputImage);
    }
    static int profile(Segmentation& seg, blitz::Array<Pixel, 2> o, const blitz::Array<Pixel, 2>* i,
                       const StatusArray* s, const Factor* k, Segmentation::EdgeLines e, ProgressRange r) {
        return seg.profileEdges15(o, i, s, k, e, r);
    }
};

#undef ZEMBRA_CORE_TAIL
#undef ZEMBRA_CORE_PASS

}  // namespace maskbody
}  // namespace classification

#endif
