// An exact trimap from a known alpha, as the shared benchmark images' were
// made: 255 (Keep) where the alpha is 1 and no pixel within RADIUS is less,
// 0 (Drop) where it is 0 and no pixel within RADIUS is more, 128 (unknown)
// elsewhere. The trimap road of the hair set runs the matting over it.
//
//   hairset_trimap ALPHA_GT.png TRIMAP.png [RADIUS]
//
// RADIUS defaults to 8 pixels of a 1248-pixel wide frame (8 at 1 MP, 27 at
// 12 MP): with it the shared images' trimaps come out byte for byte.
#include "BenchSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ALPHA_GT.png TRIMAP.png [RADIUS]\n", argv[0]);
        return 2;
    }
    try {
        const bench::Image alpha = bench::readPng(argv[1], 1);
        const int w = alpha.width, h = alpha.height;
        const int radius = argc > 3 ? std::atoi(argv[3]) : int(std::lround(w * 8 / 1248.0));
        std::vector<uint8_t> notOpaque(alpha.pixels.size()), notClear(alpha.pixels.size());
        for (size_t i = 0; i < alpha.pixels.size(); ++i) {
            notOpaque[i] = alpha.pixels[i] != 255;
            notClear[i] = alpha.pixels[i] != 0;
        }
        const std::vector<uint8_t> nearPartial = bench::within(notOpaque, w, h, radius);
        const std::vector<uint8_t> nearSome = bench::within(notClear, w, h, radius);
        std::vector<uint8_t> trimap(alpha.pixels.size(), 128);
        long unknown = 0;
        for (size_t i = 0; i < trimap.size(); ++i) {
            if (!nearPartial[i])
                trimap[i] = 255;
            else if (!nearSome[i])
                trimap[i] = 0;
            unknown += trimap[i] == 128;
        }
        bench::writePngGrey(argv[2], w, h, trimap.data(), w);
        std::printf("%s: radius %d, unknown pixels %ld\n", argv[2], radius, unknown);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
