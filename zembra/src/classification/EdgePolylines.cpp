#include "classification/EdgePolylines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace classification {

using ostrel::utility::Point;

namespace {

// Coordinate differences as floats: integer points subtract exactly first.
inline float delta(float a, float b) { return a - b; }
inline float delta(int a, int b) { return float(int64_t(a) - int64_t(b)); }

inline float squaredDistance(const FloatPoint& a, const FloatPoint& b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1];
    return d0 * d0 + d1 * d1;
}
inline int64_t squaredDistance(const Point& a, const Point& b) {
    const int64_t d0 = int64_t(a[0]) - b[0], d1 = int64_t(a[1]) - b[1];
    return d0 * d0 + d1 * d1;
}

template <class P>
inline bool samePoint(const P& a, const P& b) {
    return a[0] == b[0] && a[1] == b[1];
}

// Douglas-Peucker over pts[first .. last] with an explicit stack of range
// ends. Emits every kept point but the last, so consecutive ranges meet
// without a duplicate.
template <class P>
void simplifyRange(const std::vector<P>& pts, size_t first, size_t last, float tolerance,
                   std::vector<size_t>& stack, std::vector<P>& out) {
    stack.clear();
    stack.push_back(last);
    while (!stack.empty()) {
        const size_t top = stack.back();
        const P& f = pts[first];
        const P& t = pts[top];
        // A normal of the chord; e below is the distance from the chord
        // times the chord's length, hence the scaled threshold.
        const float n0 = delta(f[1], t[1]), n1 = delta(t[0], f[0]);
        float bestE = tolerance * std::sqrt(n0 * n0 + n1 * n1);
        size_t best = 0;
        for (size_t q = first + 1; q < top; ++q) {
            const float e = std::fabs(delta(pts[q][1], f[1]) * n1 + delta(pts[q][0], f[0]) * n0);
            if (e > bestE) {
                bestE = e;
                best = q;
            }
        }
        if (best) {
            stack.push_back(best);
        } else {
            out.push_back(pts[first]);
            first = top;
            stack.pop_back();
        }
    }
}

template <class P>
void simplifyOne(std::vector<P>& line, float tolerance, std::vector<size_t>& stack) {
    const size_t n = line.size();
    if (n < 3) return;
    std::vector<P> out;
    out.reserve(n);
    if (samePoint(line.front(), line.back())) {
        // A closed line has no chord: split it at the point farthest from its start.
        size_t split = 1;
        auto farthest = squaredDistance(line[1], line[0]);
        for (size_t k = 2; k + 1 < n; ++k) {
            const auto d = squaredDistance(line[k], line[0]);
            if (d > farthest) {
                farthest = d;
                split = k;
            }
        }
        simplifyRange(line, 0, split, tolerance, stack, out);
        simplifyRange(line, split, n - 1, tolerance, stack, out);
    } else {
        simplifyRange(line, 0, n - 1, tolerance, stack, out);
    }
    out.push_back(line.back());
    line.swap(out);
}

// Replaces the corner P (between Q and S) by two points on its edges.
void roundCorner(const FloatPoint& P, const FloatPoint& Q, const FloatPoint& S, float distance,
                 FloatPolyline& out) {
    const float w10 = Q[0] - P[0], w11 = Q[1] - P[1];
    const float w20 = P[0] - S[0], w21 = P[1] - S[1];
    const float len1 = std::sqrt(w10 * w10 + w11 * w11);
    const float len2 = std::sqrt(w20 * w20 + w21 * w21);
    // A repeated point has no direction; rounding it would divide by zero.
    if (!(len1 > 0.0f) || !(len2 > 0.0f)) {
        out.push_back(P);
        return;
    }
    const float c = (w10 * w20 + w11 * w21) / (len1 * len2) + 1.0f;
    if (double(c) < 0.000001) {  // the path folds back on itself
        out.push_back(P);
        return;
    }
    const float r = distance / std::sqrt(0.5f * c);
    const float d1 = std::min(r, 0.25f * len1);
    const float f1 = d1 / len1;
    out.push_back(FloatPoint(P[0] + w10 * f1, P[1] + w11 * f1));
    const float d2 = std::min(r, 0.25f * len2);
    const float f2 = d2 / len2;
    out.push_back(FloatPoint(P[0] - w20 * f2, P[1] - w21 * f2));
}

void smoothOne(FloatPolyline& line, float distance) {
    const size_t n = line.size();
    if (n < 2) return;
    FloatPolyline out;
    out.reserve(2 * n + 1);
    const bool closed = samePoint(line.front(), line.back());
    if (!closed) out.push_back(line[0]);
    for (size_t k = 1; k + 1 < n; ++k) roundCorner(line[k], line[k - 1], line[k + 1], distance, out);
    if (closed) {
        roundCorner(line[0], line[n - 2], line[1], distance, out);
        out.push_back(out.front());
    } else {
        out.push_back(line[n - 1]);
    }
    out.erase(std::unique(out.begin(), out.end(), samePoint<FloatPoint>), out.end());
    line.swap(out);
}

FloatPoint scaled(int64_t r, int64_t c, float factor) { return FloatPoint(float(r) * factor, float(c) * factor); }

// (a + w b + c) times factor, summed in integers.
FloatPoint weighted(const Point& a, const Point& b, const Point& c, int w, float factor) {
    return scaled(int64_t(a[0]) + int64_t(w) * b[0] + c[0], int64_t(a[1]) + int64_t(w) * b[1] + c[1], factor);
}

// (wa a + wb b) times factor, summed in integers.
FloatPoint blend(const Point& a, int wa, const Point& b, int wb, float factor) {
    return scaled(int64_t(wa) * a[0] + int64_t(wb) * b[0], int64_t(wa) * a[1] + int64_t(wb) * b[1], factor);
}

}  // namespace

void convertChain(const IntPolyline& p, int pointMode, FloatPolyline& out) {
    const size_t n = p.size();
    out.clear();
    const auto plain = [&] {
        out.reserve(n);
        for (const Point& q : p) out.push_back(scaled(q[0], q[1], 1.0f));
    };
    if (n < 2 || pointMode < 0 || pointMode > 5) {
        plain();
        return;
    }
    const bool closed = samePoint(p.front(), p.back());
    if (!closed) out.push_back(scaled(p[0][0], p[0][1], 1.0f));
    if (pointMode <= 2) {
        // Points on every segment: its midpoint, or its thirds, or its quarters.
        out.reserve(2 * n + 1);
        for (size_t k = 1; k < n; ++k) {
            if (pointMode == 0) {
                out.push_back(blend(p[k - 1], 1, p[k], 1, 0.5f));
            } else if (pointMode == 1) {
                out.push_back(blend(p[k - 1], 2, p[k], 1, 0.33333334f));
                out.push_back(blend(p[k - 1], 1, p[k], 2, 0.33333334f));
            } else {
                out.push_back(blend(p[k - 1], 3, p[k], 1, 0.25f));
                out.push_back(blend(p[k - 1], 1, p[k], 3, 0.25f));
            }
        }
    } else {
        // Corners pulled towards their neighbours by a weighted average.
        static const int weights[3] = {2, 3, 4};
        static const float factors[3] = {0.25f, 0.2f, 0.16666667f};
        const int w = weights[pointMode - 3];
        const float f = factors[pointMode - 3];
        out.reserve(n + 2);
        for (size_t k = 1; k + 1 < n; ++k) out.push_back(weighted(p[k - 1], p[k], p[k + 1], w, f));
        if (closed) out.push_back(weighted(p[n - 2], p[0], p[1], w, f));
    }
    if (closed)
        out.push_back(out.front());
    else
        out.push_back(scaled(p[n - 1][0], p[n - 1][1], 1.0f));
}

void simplifyEdgePolylines(FloatPolylines& lines, float tolerance) {
    std::vector<size_t> stack;
    for (FloatPolyline& line : lines) simplifyOne(line, tolerance, stack);
}

void simplifyPolylines(IntPolylines& lines, float tolerance) {
    std::vector<size_t> stack;
    for (IntPolyline& line : lines) simplifyOne(line, tolerance, stack);
}

void smoothEdgePolylines(FloatPolylines& lines, float distance) {
    for (FloatPolyline& line : lines) smoothOne(line, distance);
}

}  // namespace classification
