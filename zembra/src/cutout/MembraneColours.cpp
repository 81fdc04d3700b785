#include "cutout/ColourEstimation.h"

#include "classification/Segmentation.h"
#include "utility/Convert.h"
#include "utility/Views.h"

#include <algorithm>

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

struct ChamferOffset {
    int dr, dc, cost;
};

const ChamferOffset Forward[8] = {{0, -1, 34},  {-1, -2, 76}, {-1, -1, 48}, {-1, 0, 34},
                                  {-1, 1, 48},  {-1, 2, 76},  {-2, -1, 76}, {-2, 1, 76}};
const ChamferOffset Backward[8] = {{0, 1, 34}, {1, 2, 76}, {1, 1, 48}, {1, 0, 34},
                                   {1, -1, 48}, {1, -2, 76}, {2, 1, 76}, {2, -1, 76}};

}  // namespace

void propagateNearestColour(const PixelBox& box, utility::ProgressRange range, ChamferColour& images) {
    if (box.isEmpty()) return;
    const float rows = float(box.rows());
    utility::ProgressRange forward = range.subRange(0.5f);
    for (int r = box.lower[0]; r <= box.upper[0]; ++r) {
        for (int c = box.lower[1]; c <= box.upper[1]; ++c)
            for (const ChamferOffset& o : Forward) images.relaxChamferNeighbour(r + o.dr, c + o.dc, r, c, o.cost);
        if ((r & 511) == 0) forward.report(float(r - box.lower[0]) / rows);
    }
    utility::ProgressRange backward = range.subRange(1.0f);
    for (int r = box.upper[0]; r >= box.lower[0]; --r) {
        for (int c = box.upper[1]; c >= box.lower[1]; --c)
            for (const ChamferOffset& o : Backward) images.relaxChamferNeighbour(r + o.dr, c + o.dc, r, c, o.cost);
        if ((r & 511) == 0) backward.report(float(box.upper[0] - r) / rows);
    }
}

void relaxUnknownColours(const blitz::Array<unsigned char, 2>& labels, const PixelBox& box, ColourImage& colour,
                         int n) {
    static const int Offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int sweep = 0; sweep < n; ++sweep)
        for (int r = box.lower[0]; r <= box.upper[0]; ++r)
            for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
                if (labels(r, c) != 0) continue;
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (const auto& o : Offsets) {
                    const int qr = r + o[0], qc = c + o[1];
                    if (labels(qr, qc) == 2) continue;
                    const utility::Vec<unsigned char, 3>& q = colour(qr, qc);
                    for (int j = 0; j < 3; ++j) sum[j] += q[j];
                    ++count;
                }
                // Nothing to average: the pixel keeps its colour.
                if (count == 0) continue;
                utility::Vec<unsigned char, 3>& p = colour(r, c);
                for (int j = 0; j < 3; ++j) {
                    const float v = 0.5f - 0.5f * float(p[j]) + 1.5f * float(sum[j]) / float(count);
                    p[j] = utility::truncateClamp<unsigned char>(v, 0, 255);
                }
            }
}

}  // namespace matting
}  // namespace ostrel

namespace classification {

using ostrel::utility::PixelBox;

ostrel::matting::ColourImage Segmentation::maskStage(const StatusArray& status, unsigned char bit,
                                                     const ostrel::matting::MaskRegion& patch) {
    using namespace ostrel::matting;
    const PixelBox e = PixelBox::domainOf(status);
    if (e.isEmpty()) return ColourImage();
    const PixelBox g(e.lower[0] - 2, e.lower[1] - 2, e.upper[0] + 2, e.upper[1] + 2);
    const blitz::Range rows(g.lower[0], g.upper[0]), cols(g.lower[1], g.upper[1]);
    blitz::Array<unsigned char, 2> labels(rows, cols);
    labels = 2;
    ChamferColour images;
    images.distance.resize(rows, cols);
    images.distance = FarDistance;
    images.colour.resize(rows, cols);
    images.colour = ostrel::utility::Vec<unsigned char, 3>(0, 0, 0);
    for (int r = e.lower[0]; r <= e.upper[0]; ++r)
        for (int c = e.lower[1]; c <= e.upper[1]; ++c) {
            const unsigned char s = status(r, c);
            const unsigned char label = (s & bit) ? 1 : ((s & 192) == 128 ? 0 : 2);
            labels(r, c) = label;
            const Rgba& p = inputImage(r, c);
            images.colour(r, c) = ostrel::utility::Vec<unsigned char, 3>(p[0], p[1], p[2]);
            if (label == 1) images.distance(r, c) = 0;
        }
    propagateNearestColour(e, ostrel::utility::ProgressRange(), images);
    // More than a hundred sweeps add nothing visible and only cost time.
    const float m = std::min(patch.membrane1, 1.0f);
    const int sweeps = 1 + ostrel::utility::truncateTo<int>(99.0f * m);
    relaxUnknownColours(labels, e, images.colour, sweeps);
    return ostrel::utility::viewOf(images.colour, e);
}

}  // namespace classification
