/*
 * Runs the matting stage once at a given pixel depth, under a plan sized from the output box's
 * area and the thread count.
 */
#include "cutout/Matte.h"

#include "MatteStage.h"
#include "MattingPlan.h"
#include "StatusBrackets.h"

namespace ostrel {
namespace matting {

// Gives 0 when the stage finishes or finds no pending pixel, 1 when one of its steps reports
// failure. The output is passed by value, but a Blitz copy shares its data, so writes reach the
// caller's array.
template <class D>
int computeMatte(const blitz::Array<typename D::Pixel, 2>& input, blitz::Array<unsigned char, 2>& status,
                 blitz::Array<typename D::Pixel, 2> output, const utility::PixelBox& box, const Float2& k,
                 const MaskRegion& patch, int threads, utility::ProgressRange range,
                 const PlainResult& plainResult) {
    const MattingPlan plan(StatusBrackets::outputBox(box, k, utility::PixelBox::domainOf(output)).area(), threads);
    int result;
    {
        // The inner block destroys the stage, and the mattings it holds, before the plan's closing
        // call; the result is declared outside to outlive it.
        MatteStage<D> stage(input, status, output, box, k, patch, plan, plainResult);
        result = stage.run(range);
    }
    plan.afterStage();
    return result;
}

// The template's body is in this source file, so other sources can link only the depths
// instantiated here.
template int computeMatte<Depth8>(const blitz::Array<Depth8::Pixel, 2>&, blitz::Array<unsigned char, 2>&,
                                  blitz::Array<Depth8::Pixel, 2>, const utility::PixelBox&, const Float2&,
                                  const MaskRegion&, int, utility::ProgressRange, const PlainResult&);
template int computeMatte<Depth16>(const blitz::Array<Depth16::Pixel, 2>&, blitz::Array<unsigned char, 2>&,
                                   blitz::Array<Depth16::Pixel, 2>, const utility::PixelBox&, const Float2&,
                                   const MaskRegion&, int, utility::ProgressRange, const PlainResult&);
template int computeMatte<Depth15>(const blitz::Array<Depth15::Pixel, 2>&, blitz::Array<unsigned char, 2>&,
                                   blitz::Array<Depth15::Pixel, 2>, const utility::PixelBox&, const Float2&,
                                   const MaskRegion&, int, utility::ProgressRange, const PlainResult&);

}  // namespace matting
}  // namespace ostrel
