#include "HairsetScene.h"
#include "HairsetRandom.h"

#include <cmath>

namespace hairset {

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
    if (name == "jacket") {
        // Long locks falling over wide shoulders in a denim jacket: where a
        // lock lies on the jacket the true alpha is opaque, the body behind it.
        Subject s{600, 240, 108, 136, -0.04, 372, 46, 500, 285, 604, {204, 158, 128}, 0.18,
                  {50, 31, 20}, {126, 80, 46}, 2600, 1500, true, 0x7AC3, Growth::LongLocks};
        s.jacketY = 438;
        s.jacket = {64, 82, 112};
        return s;
    }
    if (name == "fly") {
        // A short brown crop with many flyaways standing far off it, for a plain
        // sky, over a dark green sweater.
        Subject s{600, 330, 140, 165, 0.05, 470, 66, 600, 270, 610, {196, 150, 118}, 0.2,
                  {58, 40, 28}, {146, 108, 72}, 3200, 3000, false, 0xF1A7};
        s.strayShare = 0.12;
        s.strayFrom = 1.0;
        s.strayTo = 1.8;
        s.jacketY = 540;
        s.jacket = {46, 72, 60};
        return s;
    }
    return {};
}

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

namespace {

bool insideTriangle(const std::array<Point, 3>& t, double x, double y)
{
    auto side = [&](const Point& p, const Point& q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const double a = side(t[0], t[1]), b = side(t[1], t[2]), c = side(t[2], t[0]);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

}  // namespace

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

Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace hairset
