#include "cutout/Matte.h"

#include "classification/Segmentation.h"

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

// Until the palette matting is built, its pixels lose their pending mark,
// so they are not settled as produced and the plain pass produces them.
int leaveToLaterPasses(blitz::Array<unsigned char, 2>& status, const PixelBox& box) {
    PixelBox b = box;
    if (!b.intersect(PixelBox::domainOf(status))) return 0;
    for (int r = b.lower[0]; r <= b.upper[0]; ++r)
        for (int c = b.lower[1]; c <= b.upper[1]; ++c) {
            unsigned char& s = status(r, c);
            if ((s & 192) == 128) s = (unsigned char)(s & ~128);
        }
    return 0;
}

}  // namespace

int computeMatte8(const blitz::Array<utility::Colour<unsigned char>, 2>&, blitz::Array<unsigned char, 2>& status,
                  blitz::Array<utility::Colour<unsigned char>, 2>, const PixelBox& box, const Float2&, uint64_t,
                  const MaskRegion&, utility::ProgressRange range) {
    const int result = leaveToLaterPasses(status, box);
    range.report(1.0f);
    return result;
}

int computeMatte16(const blitz::Array<utility::Colour<unsigned short>, 2>&, blitz::Array<unsigned char, 2>& status,
                   blitz::Array<utility::Colour<unsigned short>, 2>, const PixelBox& box, const Float2&, uint64_t,
                   const MaskRegion&, utility::ProgressRange range) {
    const int result = leaveToLaterPasses(status, box);
    range.report(1.0f);
    return result;
}

int computeMatte15(const blitz::Array<utility::Colour<unsigned short>, 2>&, blitz::Array<unsigned char, 2>& status,
                   blitz::Array<utility::Colour<unsigned short>, 2>, const PixelBox& box, const Float2&, uint64_t,
                   const MaskRegion&, utility::ProgressRange range) {
    const int result = leaveToLaterPasses(status, box);
    range.report(1.0f);
    return result;
}

}  // namespace matting
}  // namespace ostrel

namespace classification {

using ostrel::utility::PixelBox;

int Segmentation::matteWithAnalysedImage8(const blitz::Array<Rgba, 2>& input, StatusArray& status,
                                          blitz::Array<Rgba, 2> output, const PixelBox& box, const Factor& k,
                                          const ostrel::matting::MaskRegion& patch,
                                          ostrel::utility::ProgressRange range, const blitz::Array<Rgba, 2>&) {
    return ostrel::matting::computeMatte8(input, status, output, box, k, 0, patch, range);
}

int Segmentation::matteWithAnalysedImage16(const blitz::Array<Rgba16, 2>& input, StatusArray& status,
                                           blitz::Array<Rgba16, 2> output, const PixelBox& box, const Factor& k,
                                           const ostrel::matting::MaskRegion& patch,
                                           ostrel::utility::ProgressRange range, const blitz::Array<Rgba, 2>&) {
    return ostrel::matting::computeMatte16(input, status, output, box, k, 0, patch, range);
}

int Segmentation::matteWithAnalysedImage15(const blitz::Array<Rgba16, 2>& input, StatusArray& status,
                                           blitz::Array<Rgba16, 2> output, const PixelBox& box, const Factor& k,
                                           const ostrel::matting::MaskRegion& patch,
                                           ostrel::utility::ProgressRange range, const blitz::Array<Rgba, 2>&) {
    return ostrel::matting::computeMatte15(input, status, output, box, k, 0, patch, range);
}

}  // namespace classification
