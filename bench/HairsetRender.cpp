// A photograph with a known alpha for measuring hair matting: a furry
// subject (a solid head and body and thousands of thin, curved, anti-aliased
// hair strands) composited over a wallpaper photograph, I = a*F + (1-a)*B
// in 8-bit RGB, with a the exact coverage written beside it.
//
//   hairset_render SUBJECT BACKGROUND_IMAGE WIDTH HEIGHT OUT_FOLDER [SEED]
//
// SUBJECT is "dark" (dark curly halo, round head left of centre, wide
// shoulders), "light" (blond hair falling to the shoulders, oval head
// right of centre, narrow shoulders), "long" (long wavy chestnut hair
// falling in locks over narrow shoulders, flyaways standing off it) or
// "fur" (a ginger animal, head with two ears over a round body, dense short
// fur all round its outline). The scene is laid out in a 1248-pixel
// wide frame and scaled to WIDTH, so the 1 MP and 12 MP images of a case
// show the same subject. Writes image.png (RGB) and alpha_gt.png (grey).
// The same arguments give the same bytes: every random number comes from
// one seeded generator of our own (the standard distributions differ
// between libraries).
#include "HairsetRandom.h"
#include "HairsetScene.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace hairset;

constexpr double kFrameWidth = 1248.0;  // the scene's own unit: one pixel of the 1 MP image
constexpr int kGrid = 6;                // supersamples per pixel and axis (36 per pixel)

// Smooth value noise on a lattice, for the fur's shading.
double hashUnit(int64_t x, int64_t y, uint64_t seed)
{
    Random r(seed ^ (uint64_t(x) * 0x8CB92BA72F3D8DD7ull) ^ (uint64_t(y) * 0xD6E8FEB86659FD93ull));
    return r.uniform();
}

double valueNoise(double x, double y, uint64_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int64_t ix = int64_t(fx), iy = int64_t(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
    const double c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// The foreground as premultiplied colour and alpha in floats, full size.
struct Layer {
    int width = 0, height = 0;
    std::vector<float> alpha;
    std::vector<float> premul;  // r, g, b per pixel, already multiplied by alpha
    Layer(int w, int h) : width(w), height(h), alpha(size_t(w) * h, 0.f), premul(size_t(w) * h * 3, 0.f) {}
    // Paints `colour` with opacity `a` over what is there.
    void over(size_t i, float a, const Colour& colour)
    {
        alpha[i] = a + (1 - a) * alpha[i];
        premul[i * 3 + 0] = a * float(colour.r) + (1 - a) * premul[i * 3 + 0];
        premul[i * 3 + 1] = a * float(colour.g) + (1 - a) * premul[i * 3 + 1];
        premul[i * 3 + 2] = a * float(colour.b) + (1 - a) * premul[i * 3 + 2];
    }
};

// Step 1: the head and body, opaque inside, their edge's coverage from the
// supersamples, their fur shaded by noise at two scales.
void paintSolid(Layer& layer, const Subject& s, double scale)
{
    const int x0 = std::max(0, int((std::min(s.headX - s.headRx * 1.2, s.bodyX - s.shoulderHalf) - 2) * scale));
    const int x1 = std::min(layer.width, int((std::max(s.headX + s.headRx * 1.2, s.bodyX + s.shoulderHalf) + 2) * scale));
    const int y0 = std::max(0, int((std::min(s.headY - s.headRy * 1.2, s.headY - s.headRy - s.earHeight) - 2) * scale));
    for (int y = y0; y < layer.height; ++y)
        for (int x = x0; x < x1; ++x) {
            // Only pixels the outline crosses need the supersamples.
            const int corners = insideSolid(s, (x - 0.01) / scale, (y - 0.01) / scale) +
                                insideSolid(s, (x + 1.01) / scale, (y - 0.01) / scale) +
                                insideSolid(s, (x - 0.01) / scale, (y + 1.01) / scale) +
                                insideSolid(s, (x + 1.01) / scale, (y + 1.01) / scale);
            int in = corners == 4 ? kGrid * kGrid : 0;
            for (int sy = 0; corners % 4 && sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx)
                    in += insideSolid(s, (x + (sx + 0.5) / kGrid) / scale, (y + (sy + 0.5) / kGrid) / scale);
            if (!in)
                continue;
            const double fx = x / scale, fy = y / scale;
            const double shade = 1.0 + s.furVariation * (valueNoise(fx / 60, fy / 60, s.seed) - 0.5) +
                                 0.5 * s.furVariation * (valueNoise(fx / 2.5, fy / 2.5, s.seed + 1) - 0.5);
            const Colour c{s.fur.r * shade, s.fur.g * shade, s.fur.b * shade};
            layer.over(size_t(y) * layer.width + x, float(in) / (kGrid * kGrid), c);
        }
}

Point onCurve(const Strand& st, double t)
{
    if (!st.path.empty()) {
        const double at = t * double(st.path.size() - 1);
        const size_t i = std::min(size_t(at), st.path.size() - 2);
        const double f = at - double(i);
        return {st.path[i].x + (st.path[i + 1].x - st.path[i].x) * f, st.path[i].y + (st.path[i + 1].y - st.path[i].y) * f};
    }
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * st.p[0].x + b * st.p[1].x + c * st.p[2].x + d * st.p[3].x,
            a * st.p[0].y + b * st.p[1].y + c * st.p[2].y + d * st.p[3].y};
}

// Step 3: each strand's coverage. A strand is a chain of short capsules; a
// supersample counts once however many of its capsules hold it (the bits of
// a per-pixel mask), so the joints do not darken. The strand then goes over
// the layer with its coverage times its opacity.
void paintStrands(Layer& layer, const std::vector<Strand>& strands, double scale)
{
    static_assert(kGrid * kGrid <= 64, "the supersample mask is 64 bits");
    std::vector<uint64_t> mask(size_t(layer.width) * layer.height, 0);
    std::vector<size_t> touched;
    std::vector<float> along(size_t(layer.width) * layer.height, 0.f);
    for (const Strand& st : strands) {
        touched.clear();
        // About one capsule per output pixel of length.
        double approx = 0;
        for (int k = 0; k < 3 && st.path.empty(); ++k)
            approx += std::hypot(st.p[k + 1].x - st.p[k].x, st.p[k + 1].y - st.p[k].y);
        for (size_t k = 1; k < st.path.size(); ++k)
            approx += std::hypot(st.path[k].x - st.path[k - 1].x, st.path[k].y - st.path[k - 1].y);
        const int pieces = std::max(4, int(approx * scale / 1.5));
        Point a = onCurve(st, 0);
        for (int k = 1; k <= pieces; ++k) {
            const double t = double(k) / pieces;
            const Point b = onCurve(st, t);
            const double half = 0.5 * scale * (st.rootWidth + (st.tipWidth - st.rootWidth) * (t - 0.5 / pieces));
            const double ax = a.x * scale, ay = a.y * scale, bx = b.x * scale, by = b.y * scale;
            const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - half - 1)));
            const int x1 = std::min(layer.width - 1, int(std::ceil(std::max(ax, bx) + half + 1)));
            const int y0 = std::max(0, int(std::floor(std::min(ay, by) - half - 1)));
            const int y1 = std::min(layer.height - 1, int(std::ceil(std::max(ay, by) + half + 1)));
            const double vx = bx - ax, vy = by - ay, vv = std::max(1e-12, vx * vx + vy * vy);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    uint64_t bits = 0;
                    for (int sy = 0; sy < kGrid; ++sy)
                        for (int sx = 0; sx < kGrid; ++sx) {
                            const double px = x + (sx + 0.5) / kGrid - ax, py = y + (sy + 0.5) / kGrid - ay;
                            const double h = std::clamp((px * vx + py * vy) / vv, 0.0, 1.0);
                            const double ex = px - h * vx, ey = py - h * vy;
                            if (ex * ex + ey * ey <= half * half)
                                bits |= uint64_t(1) << (sy * kGrid + sx);
                        }
                    if (!bits)
                        continue;
                    const size_t i = size_t(y) * layer.width + x;
                    if (!mask[i]) {
                        touched.push_back(i);
                        along[i] = float(t);
                    }
                    mask[i] |= bits;
                }
            a = b;
        }
        for (size_t i : touched) {
            const float cover = float(__builtin_popcountll(mask[i])) / (kGrid * kGrid);
            layer.over(i, cover * float(st.opacity), mix(st.root, st.tip, along[i]));
            mask[i] = 0;
        }
    }
}

// Step 4: the background: the wallpaper cut to the frame's shape about its
// centre and scaled to the output size.
QImage background(const QString& path, int width, int height)
{
    QImage photo(path);
    if (photo.isNull())
        return photo;
    const double want = double(width) / height;
    QRect crop = photo.rect();
    if (double(photo.width()) / photo.height() > want)
        crop.setWidth(int(std::lround(photo.height() * want)));
    else
        crop.setHeight(int(std::lround(photo.width() / want)));
    crop.moveCenter(photo.rect().center());
    // The smooth scaling hands back a 32-bit format: convert after it.
    return photo.copy(crop)
        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s dark|light|long|fur BACKGROUND_IMAGE WIDTH HEIGHT OUT_FOLDER [SEED]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Subject subject = subjectNamed(argv[1]);
    if (!subject.strands) {
        std::fprintf(stderr, "unknown subject %s\n", argv[1]);
        return 2;
    }
    if (argc > 6)
        subject.seed ^= std::strtoull(argv[6], nullptr, 10) * 0x9E3779B97F4A7C15ull;
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width < 64 || height < 64 || width > 20000 || height > 20000) {
        std::fprintf(stderr, "size out of range\n");
        return 2;
    }
    const QImage back = background(QString::fromLocal8Bit(argv[2]), width, height);
    if (back.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const double scale = width / kFrameWidth;
    Layer layer(width, height);
    paintSolid(layer, subject, scale);
    paintStrands(layer, growHair(subject), scale);

    // Step 5: the 8-bit alpha is the truth, and the photo is composited with
    // exactly that alpha so that nothing the matting sees disagrees with it.
    QImage image(width, height, QImage::Format_RGB888);
    QImage alpha(width, height, QImage::Format_Grayscale8);
    long partial = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* b = back.constScanLine(y);
        uchar* out = image.scanLine(y);
        uchar* a8 = alpha.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const float a = layer.alpha[i];
            const int q = int(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            a8[x] = uchar(q);
            partial += q > 0 && q < 255;
            const float qa = q / 255.f;
            for (int c = 0; c < 3; ++c) {
                const float f = a > 0 ? layer.premul[i * 3 + c] / a : 0.f;
                const float v = qa * f + (1 - qa) * b[x * 3 + c];
                out[x * 3 + c] = uchar(std::clamp(int(std::lround(v)), 0, 255));
            }
        }
    }
    const std::string folder = argv[5];
    if (!image.save(QString::fromStdString(folder + "/image.png")) ||
        !alpha.save(QString::fromStdString(folder + "/alpha_gt.png"))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s %d x %d: %ld pixels of fractional alpha\n", argv[1], width, height, partial);
    return 0;
}
