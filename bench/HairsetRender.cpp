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

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using hairset::kPi;
using hairset::Random;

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

struct Colour {
    double r, g, b;
};

// How the hair grows: from the head's top and sides (dark, light), in long
// locks down past the shoulders, or as fur all round an animal's outline.
enum class Growth { Head, LongLocks, Fur };

// What tells the subjects apart, in frame units (a 1248 x 832 frame).
struct Subject {
    double headX, headY, headRx, headRy, headTilt;
    double neckY, neckHalf, shoulderY, shoulderHalf, bodyX;
    Colour fur;            // the body's and head's base colour
    double furVariation;   // how much the fur's shading swings
    Colour hairRoot, hairTip;
    int strands;           // main strands
    int fuzz;              // very thin short strands that make the inner hair semi-transparent
    bool falling;          // hair bends down along the sides (light) or stands out curled (dark)
    uint64_t seed;
    Growth growth = Growth::Head;
    double earHeight = 0;  // an animal: two ears this tall on the head, and a round body (no neck)
    double bodyRy = 0;     // an animal: the body's vertical radius about (bodyX, shoulderY)
};

Subject subjectNamed(const std::string& name)
{
    if (name == "dark")
        return {430, 330, 150, 172, -0.12, 470, 70, 600, 290, 450, {62, 44, 33}, 0.35,
                {28, 20, 16}, {92, 66, 44}, 5200, 5200, false, 0xDA4C};
    if (name == "light")
        return {800, 300, 122, 148, 0.18, 430, 55, 540, 215, 790, {196, 160, 124}, 0.22,
                {186, 150, 92}, {246, 226, 176}, 6000, 4200, true, 0x1167};
    if (name == "long")
        return {610, 250, 112, 140, 0.06, 385, 48, 520, 150, 612, {198, 150, 120}, 0.2,
                {62, 36, 22}, {140, 86, 48}, 2400, 1600, true, 0x70A9, Growth::LongLocks};
    if (name == "fur")
        return {560, 300, 165, 140, -0.05, 0, 0, 800, 300, 600, {170, 106, 56}, 0.3,
                {120, 72, 36}, {236, 196, 146}, 30000, 16000, false, 0xF0F5, Growth::Fur, 110, 350};
    return {};
}

struct Point {
    double x, y;
};

// A point of the head's outline at angle `angle` (0 = right, pi/2 = down),
// pulled in by `depth` of the radius.
Point onHead(const Subject& s, double angle, double depth)
{
    const double ex = std::cos(angle) * s.headRx * depth, ey = std::sin(angle) * s.headRy * depth;
    const double c = std::cos(s.headTilt), sn = std::sin(s.headTilt);
    return {s.headX + ex * c - ey * sn, s.headY + ex * sn + ey * c};
}

// An animal's ear: a triangle standing on the head's upper outline, left
// (side -1) or right (+1): its base's two ends and its tip.
std::array<Point, 3> ear(const Subject& s, int side)
{
    const double at = -kPi / 2 + side * 0.62;
    const Point a = onHead(s, at - 0.3, 0.9), b = onHead(s, at + 0.3, 0.9), mid = onHead(s, at, 1.0);
    const double nx = mid.x - s.headX, ny = mid.y - s.headY, nl = std::hypot(nx, ny);
    return {a, b, Point{mid.x + nx / nl * s.earHeight + side * 0.15 * s.earHeight, mid.y + ny / nl * s.earHeight}};
}

bool insideTriangle(const std::array<Point, 3>& t, double x, double y)
{
    auto side = [&](const Point& p, const Point& q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const double a = side(t[0], t[1]), b = side(t[1], t[2]), c = side(t[2], t[0]);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Head (a tilted ellipse) and body: a neck widening into shoulders down to
// the frame's bottom, or for an animal a round body and two ears.
bool insideSolid(const Subject& s, double x, double y)
{
    const double c = std::cos(s.headTilt), sn = std::sin(s.headTilt);
    const double dx = x - s.headX, dy = y - s.headY;
    const double u = (dx * c + dy * sn) / s.headRx, v = (-dx * sn + dy * c) / s.headRy;
    if (u * u + v * v <= 1.0)
        return true;
    if (s.earHeight > 0) {
        const double bx = (x - s.bodyX) / s.shoulderHalf, by = (y - s.shoulderY) / s.bodyRy;
        return bx * bx + by * by <= 1.0 || insideTriangle(ear(s, -1), x, y) || insideTriangle(ear(s, 1), x, y);
    }
    if (y < s.neckY)
        return false;
    const double t = std::min(1.0, (y - s.neckY) / (s.shoulderY - s.neckY));
    const double half = s.neckHalf + (s.shoulderHalf - s.neckHalf) * std::sqrt(std::sin(t * kPi / 2));
    return std::abs(x - s.bodyX) <= half;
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

// One strand: a cubic curve from its root, or a long wavy path given point
// by point, its width and opacity, in frame units; the colour runs from
// root to tip.
struct Strand {
    Point p[4];
    double rootWidth, tipWidth, opacity;
    Colour root, tip;
    std::vector<Point> path;  // when not empty, the strand follows these points instead of the curve
};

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

Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Step 2: the strands' shapes. Roots sit just inside the outline so a strand
// leaves the head; main strands are long enough to cross the background,
// fuzz strands are short and very thin, so that where many overlap near the
// head the hair is semi-transparent rather than solid.
std::vector<Strand> makeStrands(const Subject& s)
{
    Random rnd(s.seed * 7919 + 17);
    std::vector<Strand> out;
    const double meanRadius = 0.5 * (s.headRx + s.headRy);
    const int total = s.strands + s.fuzz;
    for (int i = 0; i < total; ++i) {
        const bool fuzz = i >= s.strands;
        // Dark: all round except under the chin. Light: the top and the sides.
        double angle;
        if (s.falling)
            angle = rnd.range(-kPi * 1.12, kPi * 0.12);
        else
            angle = rnd.range(-kPi * 1.25, kPi * 0.25) + s.headTilt;
        const Point root = onHead(s, angle, rnd.range(0.82, 1.0));
        const Point rim = onHead(s, angle, 1.0);
        double nx = rim.x - s.headX, ny = rim.y - s.headY;
        const double nl = std::hypot(nx, ny);
        nx /= nl;
        ny /= nl;
        double length = fuzz ? meanRadius * rnd.range(0.12, 0.38) : meanRadius * (0.25 + 0.55 * std::pow(rnd.uniform(), 1.6));
        if (!fuzz && rnd.uniform() < 0.06)
            length = meanRadius * rnd.range(0.8, 1.3);  // stray strands far over the background
        const double turn = rnd.normal() * (fuzz ? 0.35 : 0.28);
        double dx = nx * std::cos(turn) - ny * std::sin(turn), dy = nx * std::sin(turn) + ny * std::cos(turn);
        Strand st;
        st.p[0] = root;
        if (s.falling) {
            // Out from the head, then down under its weight; longer on the sides.
            const double side = std::abs(dx);
            length *= 1.0 + 1.2 * side;
            st.p[1] = {root.x + dx * length * 0.35, root.y + dy * length * 0.35};
            st.p[2] = {root.x + dx * length * (0.55 + 0.1 * rnd.normal()), root.y + dy * length * 0.3 + length * 0.45 * side};
            st.p[3] = {st.p[2].x + dx * length * 0.15 + rnd.normal() * length * 0.08,
                       st.p[2].y + length * (0.2 + 0.5 * side)};
        } else {
            // Out from the head, curling one way or the other.
            const double curl = rnd.normal() * 0.45;
            const double px = -dy, py = dx;
            st.p[1] = {root.x + dx * length * 0.33, root.y + dy * length * 0.33};
            st.p[2] = {root.x + dx * length * 0.66 + px * curl * length * 0.35,
                       root.y + dy * length * 0.66 + py * curl * length * 0.35};
            st.p[3] = {root.x + dx * length + px * curl * length * 0.8, root.y + dy * length + py * curl * length * 0.8};
        }
        st.rootWidth = fuzz ? rnd.range(0.18, 0.32) : rnd.range(0.35, 0.75);
        st.tipWidth = st.rootWidth * rnd.range(0.3, 0.6);
        st.opacity = fuzz ? rnd.range(0.45, 0.8) : rnd.range(0.75, 1.0);
        const double tone = rnd.range(-0.15, 0.15);
        st.root = mix(s.hairRoot, s.hairTip, std::clamp(0.1 + tone, 0.0, 1.0));
        st.tip = mix(s.hairRoot, s.hairTip, std::clamp(0.85 + tone, 0.0, 1.0));
        out.push_back(st);
    }
    return out;
}

// A strand of one colour scheme: width, opacity and the root-to-tip colours.
Strand strandLook(const Subject& s, Random& rnd, double width0, double width1, double opacity0, double opacity1)
{
    Strand st;
    st.rootWidth = rnd.range(width0, width1);
    st.tipWidth = st.rootWidth * rnd.range(0.3, 0.6);
    st.opacity = rnd.range(opacity0, opacity1);
    const double tone = rnd.range(-0.15, 0.15);
    st.root = mix(s.hairRoot, s.hairTip, std::clamp(0.1 + tone, 0.0, 1.0));
    st.tip = mix(s.hairRoot, s.hairTip, std::clamp(0.85 + tone, 0.0, 1.0));
    return st;
}

// A short cubic strand from `root` in direction (dx, dy), bending down by
// `droop` and sideways by `curl`, both as parts of its length.
void shapeShort(Strand& st, Point root, double dx, double dy, double length, double droop, double curl)
{
    const double px = -dy, py = dx;
    st.p[0] = root;
    st.p[1] = {root.x + dx * length * 0.33, root.y + dy * length * 0.33};
    st.p[2] = {root.x + dx * length * 0.66 + px * curl * length * 0.2,
               root.y + dy * length * 0.66 + py * curl * length * 0.2 + droop * length * 0.4};
    st.p[3] = {root.x + dx * length + px * curl * length * 0.45, root.y + dy * length + py * curl * length * 0.45 + droop * length};
}

// Long hair parted on top, in locks: each lock hugs the head down to the ear,
// then falls past the shoulders in waves of its own, inner locks drawing in
// behind the neck and outer ones spreading over the shoulders. Thin frizz
// stands off the crown and flyaways leave the locks into the background.
std::vector<Strand> makeLongStrands(const Subject& s)
{
    Random rnd(s.seed * 7919 + 17);
    struct Lock {
        int side;
        double angle, depth, phase, wavelength, amplitude, end, spread;
    };
    std::vector<Lock> locks(48);
    for (size_t i = 0; i < locks.size(); ++i) {
        Lock& l = locks[i];
        l.side = i % 2 ? 1 : -1;
        l.angle = rnd.range(-kPi / 2 + 0.08, 0.3);
        l.depth = rnd.uniform();
        l.phase = rnd.range(0, 2 * kPi);
        l.wavelength = rnd.range(80, 130);
        l.amplitude = rnd.range(5, 14);
        l.end = rnd.range(560, 800);
        l.spread = rnd.range(100, 180);
    }
    // A lock's path for one strand: the arc over the head, then the fall.
    auto lockPath = [&](const Lock& l, double angleJitter, double depthJitter, double phaseJitter, double endJitter,
                        double spreadJitter) {
        std::vector<Point> path;
        const double depth = std::clamp(l.depth + depthJitter, 0.0, 1.0);
        const double lift = 0.98 + 0.08 * depth;
        const double from = l.angle + angleJitter, to = 0.3;
        auto mirrored = [&](double a) { return l.side > 0 ? a : kPi - a; };
        for (double a = std::min(from, to); a < to; a += 0.02)
            path.push_back(onHead(s, mirrored(a), lift));
        const Point e = onHead(s, mirrored(to), lift);
        const double drift = (l.spread + spreadJitter) * (depth - 0.2);
        const double end = std::max(e.y + 40, l.end + endJitter);
        for (double y = e.y; y <= end; y += 2) {
            const double q = (y - e.y) / (end - e.y);
            const double wave = l.amplitude * std::min(1.0, q * 3) *
                                std::sin(2 * kPi * (y - e.y) / l.wavelength + l.phase + phaseJitter);
            path.push_back({e.x + l.side * (drift * std::sin(std::min(1.0, q * 1.6) * kPi / 2) + wave), y});
        }
        return path;
    };
    std::vector<Strand> out;
    for (int i = 0; i < s.strands; ++i) {
        const Lock& l = locks[size_t(rnd.uniform() * double(locks.size())) % locks.size()];
        Strand st = strandLook(s, rnd, 0.35, 0.7, 0.7, 1.0);
        st.path = lockPath(l, rnd.normal() * 0.05, rnd.normal() * 0.08, rnd.normal() * 0.3, rnd.normal() * 25,
                           rnd.normal() * 6);
        out.push_back(std::move(st));
    }
    const int flyaways = s.fuzz / 5;
    for (int i = 0; i < s.fuzz; ++i) {
        Strand st = strandLook(s, rnd, 0.15, 0.3, 0.4, 0.85);
        if (i < flyaways) {
            // Off a lock somewhere along its fall, outward with a wide curl.
            const Lock& l = locks[size_t(rnd.uniform() * double(locks.size())) % locks.size()];
            const std::vector<Point> path = lockPath(l, 0, 0.3, 0, 0, 0);
            const Point root = path[size_t(rnd.range(0.1, 0.85) * double(path.size() - 1))];
            const double a = rnd.range(-0.9, 0.7);
            shapeShort(st, root, l.side * std::cos(a), std::sin(a), rnd.range(30, 100), rnd.range(-0.1, 0.4),
                       rnd.normal() * 1.2);
        } else {
            // Frizz over the crown.
            const double angle = rnd.range(-kPi * 1.05, kPi * 0.05);
            const Point root = onHead(s, angle, rnd.range(0.98, 1.08));
            const double turn = angle + rnd.normal() * 0.6;
            shapeShort(st, root, std::cos(turn), std::sin(turn), rnd.range(10, 30), rnd.range(0, 0.3), rnd.normal());
        }
        out.push_back(std::move(st));
    }
    return out;
}

// A point on an animal's outline with its outward direction: on the head,
// an ear's outer edges or the body, chosen by their lengths; only points of
// the outline the background touches.
struct Rim {
    Point at;
    double nx, ny;
};

Rim onAnimal(const Subject& s, Random& rnd)
{
    for (;;) {
        Rim r;
        const double pick = rnd.uniform();
        if (pick < 0.4) {
            const double angle = rnd.range(-kPi, kPi);
            r.at = onHead(s, angle, 1.0);
            r.nx = r.at.x - s.headX;
            r.ny = r.at.y - s.headY;
        } else if (pick < 0.6) {
            const int side = pick < 0.5 ? -1 : 1;
            const std::array<Point, 3> e = ear(s, side);
            const Point& base = rnd.uniform() < 0.5 ? e[0] : e[1];
            const double t = rnd.uniform();
            r.at = {base.x + (e[2].x - base.x) * t, base.y + (e[2].y - base.y) * t};
            const double cx = (e[0].x + e[1].x + e[2].x) / 3, cy = (e[0].y + e[1].y + e[2].y) / 3;
            r.nx = r.at.x - cx;
            r.ny = r.at.y - cy;
        } else {
            const double angle = rnd.range(-kPi, 0);
            r.at = {s.bodyX + std::cos(angle) * s.shoulderHalf, s.shoulderY + std::sin(angle) * s.bodyRy};
            r.nx = std::cos(angle);
            r.ny = std::sin(angle);
        }
        const double nl = std::hypot(r.nx, r.ny);
        r.nx /= nl;
        r.ny /= nl;
        if (!insideSolid(s, r.at.x + r.nx * 2, r.at.y + r.ny * 2))
            return r;
    }
}

// Fur all round an animal: dense short strands leaving the outline, bent
// a little downwards, a few long guard hairs, and very short underfur that
// keeps the fur near the outline dense but not quite opaque.
std::vector<Strand> makeFurStrands(const Subject& s)
{
    Random rnd(s.seed * 7919 + 17);
    std::vector<Strand> out;
    for (int i = 0; i < s.strands + s.fuzz; ++i) {
        const bool under = i >= s.strands;
        const Rim rim = onAnimal(s, rnd);
        Strand st = under ? strandLook(s, rnd, 0.15, 0.3, 0.4, 0.75) : strandLook(s, rnd, 0.22, 0.45, 0.55, 0.95);
        double length = under ? rnd.range(3, 11) : 26 * (0.3 + 0.7 * std::pow(rnd.uniform(), 1.5));
        if (!under && rnd.uniform() < 0.06)
            length = rnd.range(30, 50);  // guard hairs
        const double depth = under ? rnd.range(0, 2) : rnd.range(0, 6);
        const double turn = rnd.normal() * (under ? 0.6 : 0.35);
        const double dx = rim.nx * std::cos(turn) - rim.ny * std::sin(turn);
        const double dy = rim.nx * std::sin(turn) + rim.ny * std::cos(turn);
        shapeShort(st, {rim.at.x - rim.nx * depth, rim.at.y - rim.ny * depth}, dx, dy, length, rnd.range(0.1, 0.35),
                   rnd.normal() * 0.5);
        out.push_back(std::move(st));
    }
    return out;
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
    paintStrands(layer,
                 subject.growth == Growth::LongLocks ? makeLongStrands(subject)
                 : subject.growth == Growth::Fur     ? makeFurStrands(subject)
                                                     : makeStrands(subject),
                 scale);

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
