#include "HairsetRandom.h"
#include "HairsetScene.h"

#include <algorithm>
#include <cmath>

namespace hairset {
namespace {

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
        if (!fuzz && rnd.uniform() < s.strayShare)
            length = meanRadius * rnd.range(s.strayFrom, s.strayTo);  // stray strands far over the background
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

}  // namespace

std::vector<Strand> growHair(const Subject& s)
{
    return s.growth == Growth::LongLocks ? makeLongStrands(s) : s.growth == Growth::Fur ? makeFurStrands(s) : makeStrands(s);
}

}  // namespace hairset
