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
// fur all round its outline), "jacket" (long locks falling over wide
// shoulders in a denim jacket) or "fly" (a short brown crop with many long
// flyaways). The scene is laid out in a 1248-pixel
// wide frame and scaled to WIDTH, so the 1 MP and 12 MP images of a case
// show the same subject. BACKGROUND_IMAGE "@sky" is a generated plain sky
// (a smooth gradient), "@bokeh" a generated golden bokeh (soft discs of
// gold over warm amber); any other is a photo's file. Writes image.png
// (RGB), alpha_gt.png (grey) and hair.png (grey: the strands' own coverage,
// whatever lies behind them: the hair a person sees, for painting plans).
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
    std::vector<float> hair;    // the strands' coverage alone
    Layer(int w, int h)
        : width(w), height(h), alpha(size_t(w) * h, 0.f), premul(size_t(w) * h * 3, 0.f), hair(size_t(w) * h, 0.f)
    {
    }
    // Paints `colour` with opacity `a` over what is there.
    void over(size_t i, float a, const Colour& colour)
    {
        alpha[i] = a + (1 - a) * alpha[i];
        premul[i * 3 + 0] = a * float(colour.r) + (1 - a) * premul[i * 3 + 0];
        premul[i * 3 + 1] = a * float(colour.g) + (1 - a) * premul[i * 3 + 1];
        premul[i * 3 + 2] = a * float(colour.b) + (1 - a) * premul[i * 3 + 2];
    }
};

// The jacket: the body outside the head and the neck, the neck's skin
// showing down to an open collar (a V of 60 frame units below jacketY).
bool wearsJacket(const Subject& s, double x, double y)
{
    const double across = std::abs(x - s.bodyX);
    if (s.jacketY <= 0 || (across < 1.3 * s.neckHalf && y < s.jacketY + std::max(0.0, 60 - 0.5 * across)))
        return false;
    const double c = std::cos(s.headTilt), sn = std::sin(s.headTilt);
    const double dx = x - s.headX, dy = y - s.headY;
    const double u = (dx * c + dy * sn) / s.headRx, v = (-dx * sn + dy * c) / s.headRy;
    return u * u + v * v > 1.0;
}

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
            const Colour& base = wearsJacket(s, fx, fy) ? s.jacket : s.fur;
            const Colour c{base.r * shade, base.g * shade, base.b * shade};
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
            const float a = cover * float(st.opacity);
            layer.over(i, a, mix(st.root, st.tip, along[i]));
            layer.hair[i] = a + (1 - a) * layer.hair[i];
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

// Rounds a channel to 8 bits with a photo's faint noise, so that a smooth
// gradient does not band into the straight steps 8 bits would give it.
uchar grain(double v, Random& rnd)
{
    return uchar(std::clamp(int(std::lround(v + 0.8 * rnd.normal())), 0, 255));
}

// A plain sky: deep blue overhead paling toward the horizon, lighter toward
// the sun on the right.
QImage generatedSky(int width, int height, uint64_t seed)
{
    QImage out(width, height, QImage::Format_RGB888);
    Random rnd(seed);
    const Colour top{52, 104, 182}, low{170, 202, 234}, haze{232, 238, 246};
    for (int y = 0; y < height; ++y) {
        const double t = std::pow((y + 0.5) / height, 0.8);
        uchar* line = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double side = (x + 0.5) / width;
            const Colour c = mix(mix(top, low, t), haze, 0.18 * side * side * (0.5 + 0.5 * t));
            line[x * 3 + 0] = grain(c.r, rnd);
            line[x * 3 + 1] = grain(c.g, rnd);
            line[x * 3 + 2] = grain(c.b, rnd);
        }
    }
    return out;
}

// A golden bokeh: soft out-of-focus discs of gold, cream and amber, with
// the brighter rims of a lens's bokeh, over a warm amber gradient: the hue
// of light hair.
QImage generatedBokeh(int width, int height, uint64_t seed)
{
    const double scale = width / kFrameWidth;
    std::vector<double> rgb(size_t(width) * height * 3);
    const Colour dim{96, 60, 22}, warm{176, 122, 52};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = std::clamp(0.55 * (x + 0.5) / width + 0.45 * (y + 0.5) / height, 0.0, 1.0);
            const Colour c = mix(dim, warm, t);
            double* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    Random rnd(seed);
    const Colour golds[3] = {{255, 208, 122}, {252, 232, 178}, {228, 156, 64}};
    for (int k = 0; k < 110; ++k) {
        const double cx = rnd.range(-40, kFrameWidth + 40), cy = rnd.range(-40, 872);
        const double r = rnd.range(12, 72), strength = rnd.range(0.22, 0.62);
        const Colour colour = mix(golds[k % 3], golds[(k + 1) % 3], rnd.uniform() * 0.4);
        const int x0 = std::max(0, int((cx - r) * scale) - 1), x1 = std::min(width - 1, int((cx + r) * scale) + 1);
        const int y0 = std::max(0, int((cy - r) * scale) - 1), y1 = std::min(height - 1, int((cy + r) * scale) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double d = std::hypot((x + 0.5) / scale - cx, (y + 0.5) / scale - cy) / r;
                if (d >= 1)
                    continue;
                // A soft edge over the outer eighth, a rim a quarter brighter.
                double edge = std::clamp((1 - d) / 0.125, 0.0, 1.0);
                edge = edge * edge * (3 - 2 * edge);
                const double rim = std::clamp((d - 0.7) / 0.25, 0.0, 1.0);
                const double k2 = std::min(1.0, strength * edge * (1 + 0.25 * rim));
                double* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] += k2 * (colour.r - p[0]);
                p[1] += k2 * (colour.g - p[1]);
                p[2] += k2 * (colour.b - p[2]);
            }
    }
    QImage out(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            line[x] = grain(rgb[size_t(y) * width * 3 + x], rnd);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s dark|light|long|fur|jacket|fly BACKGROUND_IMAGE|@sky|@bokeh WIDTH HEIGHT OUT_FOLDER [SEED]\n", argv[0]);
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
    const std::string backName = argv[2];
    const QImage back = backName == "@sky"     ? generatedSky(width, height, subject.seed ^ 0x5C1E)
                        : backName == "@bokeh" ? generatedBokeh(width, height, subject.seed ^ 0xB0CE)
                                               : background(QString::fromLocal8Bit(argv[2]), width, height);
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
    QImage hair(width, height, QImage::Format_Grayscale8);
    long partial = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* b = back.constScanLine(y);
        uchar* out = image.scanLine(y);
        uchar* a8 = alpha.scanLine(y);
        uchar* h8 = hair.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const float a = layer.alpha[i];
            const int q = int(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            a8[x] = uchar(q);
            h8[x] = uchar(std::lround(std::clamp(layer.hair[i], 0.f, 1.f) * 255));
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
        !alpha.save(QString::fromStdString(folder + "/alpha_gt.png")) ||
        !hair.save(QString::fromStdString(folder + "/hair.png"))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s %d x %d: %ld pixels of fractional alpha\n", argv[1], width, height, partial);
    return 0;
}
