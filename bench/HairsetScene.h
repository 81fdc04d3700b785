// The hair set's scenes: what a photo shows (a subject's solid head and
// body and the strands of its hair, in units of a 1248 x 832 frame), apart
// from how it is painted into pixels.
#ifndef BENCH_HAIRSETSCENE_H
#define BENCH_HAIRSETSCENE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hairset {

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
    // Head growth: the share of main strands that stray far over the
    // background, and their length in head radii.
    double strayShare = 0.06, strayFrom = 0.8, strayTo = 1.3;
    // A jacket worn over the body from this height down (frame units; 0: none).
    double jacketY = 0;
    Colour jacket{0, 0, 0};
};

struct Point {
    double x, y;
};

// One strand: a cubic curve from its root, or a long wavy path given point
// by point, its width and opacity, in frame units; the colour runs from
// root to tip.
struct Strand {
    Point p[4];
    double rootWidth, tipWidth, opacity;
    Colour root, tip;
    std::vector<Point> path;  // when not empty, the strand follows these points instead of the curve
};

// The subject of that name (dark, light, long, fur, jacket, fly); no strands
// for another.
Subject subjectNamed(const std::string& name);
// A point of the head's outline at angle `angle` (0 = right, pi/2 = down),
// pulled in by `depth` of the radius.
Point onHead(const Subject& s, double angle, double depth);

// An animal's ear: a triangle standing on the head's upper outline, left
// (side -1) or right (+1): its base's two ends and its tip.
std::array<Point, 3> ear(const Subject& s, int side);

// Head (a tilted ellipse) and body: a neck widening into shoulders down to
// the frame's bottom, or for an animal a round body and two ears.
bool insideSolid(const Subject& s, double x, double y);
Colour mix(const Colour& a, const Colour& b, double t);
// Every strand of the subject's hair, in the order they go over the layer.
std::vector<Strand> growHair(const Subject& s);

}  // namespace hairset

#endif
