// The SAD of an all-transparent cut-out against a known alpha: the sum of
// the truth's alpha (0..1) over every pixel, divided by 1000. The score
// table of the hair-matting set prints it beside each project as the
// baseline any matting must beat.
//
//   hairset_alpha_sum ALPHA_GT.png
#include "BenchSupport.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ALPHA_GT.png\n", argv[0]);
        return 2;
    }
    try {
        const bench::Image truth = bench::readPng(argv[1], 1);
        double sum = 0;
        for (uint8_t a : truth.pixels)
            sum += a / 255.0;
        std::printf("all transparent: SAD %.1f\n", sum / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
