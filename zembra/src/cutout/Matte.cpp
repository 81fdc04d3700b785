#include "cutout/Matte.h"

#include "MatteDepths.h"
#include "MatteStage.h"
#include "classification/Segmentation.h"

namespace ostrel {
namespace matting {

using utility::PixelBox;

int computeMatte8(const blitz::Array<utility::Colour<unsigned char>, 2>& input, blitz::Array<unsigned char, 2>& status,
                  blitz::Array<utility::Colour<unsigned char>, 2> output, const PixelBox& box, const Float2& k,
                  uint64_t, const MaskRegion& patch, utility::ProgressRange range) {
    return MatteStage<MatteDepth8>(input, status, output, box, k, patch).run(range);
}

int computeMatte16(const blitz::Array<utility::Colour<unsigned short>, 2>& input,
                   blitz::Array<unsigned char, 2>& status, blitz::Array<utility::Colour<unsigned short>, 2> output,
                   const PixelBox& box, const Float2& k, uint64_t, const MaskRegion& patch,
                   utility::ProgressRange range) {
    return MatteStage<MatteDepth16>(input, status, output, box, k, patch).run(range);
}

int computeMatte15(const blitz::Array<utility::Colour<unsigned short>, 2>& input,
                   blitz::Array<unsigned char, 2>& status, blitz::Array<utility::Colour<unsigned short>, 2> output,
                   const PixelBox& box, const Float2& k, uint64_t, const MaskRegion& patch,
                   utility::ProgressRange range) {
    return MatteStage<MatteDepth15>(input, status, output, box, k, patch).run(range);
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
