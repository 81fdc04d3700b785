#include "HairsetStrokes.h"
#include "HairsetRandom.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace hairset {
namespace {

// The alpha as a person sees it at a glance: averaged over blocks of `step`
// image pixels, then blurred over a few blocks, 0..1.
struct Seen {
    int width = 0, height = 0, step = 1;
    std::vector<float> a;
    float at(double x, double y) const
    {
        const int ix = int(x), iy = int(y);
        if (ix < 0 || iy < 0 || ix >= width || iy >= height)
            return -1.f;
        return a[size_t(iy) * width + ix];
    }
};

void boxBlur(std::vector<float>& v, int w, int h, int radius)
{
    std::vector<float> tmp(v.size());
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 0;
        const int n = rows ? w : h, lines = rows ? h : w;
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < n; ++i) {
                float sum = 0;
                int count = 0;
                for (int k = std::max(0, i - radius); k <= std::min(n - 1, i + radius); ++k, ++count)
                    sum += rows ? v[size_t(l) * w + k] : v[size_t(k) * w + l];
                (rows ? tmp[size_t(l) * w + i] : tmp[size_t(i) * w + l]) = sum / float(count);
            }
        v.swap(tmp);
    }
}

Seen look(const uint8_t* alpha, int width, int height, double unit)
{
    Seen s;
    s.step = std::max(1, int(std::lround(unit)));
    s.width = width / s.step;
    s.height = height / s.step;
    s.a.assign(size_t(s.width) * s.height, 0.f);
    for (int y = 0; y < s.height * s.step; ++y)
        for (int x = 0; x < s.width * s.step; ++x)
            s.a[size_t(y / s.step) * s.width + x / s.step] += alpha[size_t(y) * width + x];
    for (float& v : s.a)
        v /= 255.f * float(s.step * s.step);
    boxBlur(s.a, s.width, s.height, 2);
    return s;
}

// One ray from the subject's centre: where the solid part ends (the alpha
// drops below 0.9) and where the hair ends (the last alpha above 0.05
// before a clear stretch of background).
struct Ray {
    double angle = 0;
    double solid = 0, hair = 0;
    bool valid = false;  // false: the ray left the photo inside the body
    bool intoBody = false;  // the hair ends on the body (a shoulder), not on the background
};

std::vector<Ray> castRays(const Seen& s, QPointF centre, double clear)
{
    std::vector<Ray> rays;
    // Up and to both sides; the body below is painted row by row instead.
    for (double deg = -205; deg <= 25.01; deg += 2) {
        Ray ray;
        ray.angle = deg * kPi / 180;
        const double dx = std::cos(ray.angle), dy = std::sin(ray.angle);
        double r = 0, lastHair = 0, clearRun = 0;
        bool inSolid = true, left = false;
        for (;; r += 1) {
            const float a = s.at(centre.x() + dx * r, centre.y() + dy * r);
            if (a < 0) {
                left = true;
                break;
            }
            if (inSolid && a < 0.9f) {
                inSolid = false;
                ray.solid = r;
            }
            if (!inSolid) {
                if (a >= 0.95f && r > ray.solid + 3) {
                    ray.intoBody = true;
                    break;
                }
                if (a > 0.05f) {
                    lastHair = r;
                    clearRun = 0;
                } else if ((clearRun += 1) > clear) {
                    break;
                }
            }
        }
        ray.valid = !(left && inSolid) && ray.solid > 0;
        ray.hair = std::max(ray.solid, left && !ray.intoBody && clearRun <= clear ? r : lastHair);
        rays.push_back(ray);
    }
    // A person follows the outline, not each strand: a running median.
    std::vector<Ray> smooth = rays;
    for (size_t i = 0; i < rays.size(); ++i) {
        std::vector<double> solid, hair;
        for (size_t k = i >= 3 ? i - 3 : 0; k <= std::min(rays.size() - 1, i + 3); ++k)
            if (rays[k].valid) {
                solid.push_back(rays[k].solid);
                hair.push_back(rays[k].hair);
            }
        if (solid.empty())
            continue;
        std::nth_element(solid.begin(), solid.begin() + long(solid.size() / 2), solid.end());
        std::nth_element(hair.begin(), hair.begin() + long(hair.size() / 2), hair.end());
        smooth[i].solid = solid[solid.size() / 2];
        smooth[i].hair = hair[hair.size() / 2];
    }
    return smooth;
}

// The hand's wobble along a path: two slow waves and a little tremor.
struct Wobble {
    double amplitude, phase1, phase2, period1, period2;
    Random* rnd;
    Wobble(Random& r, double amp, double period)
        : amplitude(amp), phase1(r.range(0, 2 * kPi)), phase2(r.range(0, 2 * kPi)),
          period1(period * r.range(0.8, 1.25)), period2(period * r.range(0.3, 0.45)), rnd(&r)
    {
    }
    double at(double along)
    {
        return amplitude * (0.65 * std::sin(2 * kPi * along / period1 + phase1) +
                            0.35 * std::sin(2 * kPi * along / period2 + phase2) + 0.15 * rnd->range(-1, 1));
    }
};

QPointF clampInto(QPointF p, double w, double h)
{
    return {std::clamp(p.x(), 1.0, w - 2.0), std::clamp(p.y(), 1.0, h - 2.0)};
}

}  // namespace

Plan planPainting(const uint8_t* alpha, int width, int height, const Style& style, const uint8_t* hair)
{
    Random rnd(style.seed * 0x2545F4914F6CDD1Dull + 11);
    // One frame unit: a pixel of the 1 MP photo; distances below are chosen in it.
    const double unit = width / 1248.0;
    const Seen seen = look(alpha, width, height, unit);
    const double cell = seen.step;  // image pixels per seen pixel
    const double f = unit / cell;     // seen pixels per frame unit
    Plan plan;

    // Step 1: the subject's centre, where a person starts: the middle of the hair.
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < seen.height; ++y)
        for (int x = 0; x < seen.width; ++x) {
            const float a = seen.a[size_t(y) * seen.width + x];
            if (a > 0.05f && a < 0.9f) {
                sx += x;
                sy += y;
                sw += 1;
            }
        }
    if (sw == 0)
        return plan;
    const QPointF centre(sx / sw, sy / sw);
    const std::vector<Ray> rays = castRays(seen, centre, 15 * f);
    auto onRay = [&](const Ray& ray, double r) {
        return QPointF(centre.x() + std::cos(ray.angle) * r, centre.y() + std::sin(ray.angle) * r);
    };
    auto toImage = [&](QPointF p) {
        return clampInto(QPointF((p.x() + 0.5) * cell, (p.y() + 0.5) * cell), width, height);
    };
    const bool careless = style.careless;
    const double gap = style.unpaintedGap / cell;

    // A stroke along the rays at a radius of each ray's own, cut where a ray
    // is not usable. With byHand, a Keep stroke also carries the rings of
    // Keep Exact that fill the area inside it.
    auto alongRays = [&](Brush brush, double diameter, auto radius, double wobble, bool overBody, bool byHand) {
        Wobble w(rnd, wobble * f, 60 * f);
        const double ringStep = 0.8 * diameter * f;
        Stroke stroke{brush, diameter * unit, {}, {}};
        double along = 0;
        auto finish = [&] {
            if (stroke.points.size() > 2)
                plan.strokes.push_back(stroke);
            stroke.points.clear();
            stroke.byHand.clear();
        };
        for (const Ray& ray : rays) {
            if (!ray.valid || (ray.intoBody && !overBody)) {
                finish();
                continue;
            }
            const double r = std::max(2.0, radius(ray) + w.at(along));
            along += std::max(1.0, r * 2 * kPi / 180);
            stroke.points.push_back(toImage(onRay(ray, r)));
            for (int ring = 0; byHand && r - ring * ringStep > ringStep / 2; ++ring) {
                if (size_t(ring) >= stroke.byHand.size())
                    stroke.byHand.push_back(Stroke{Brush::KeepExact, diameter * unit, {}, {}});
                stroke.byHand[size_t(ring)].points.push_back(toImage(onRay(ray, r - ring * ringStep)));
            }
        }
        finish();
    };
    // The body's solid span on row y, less `inset` at each end: a stroke
    // across it, or none where the span is too short.
    auto acrossBody = [&](Brush brush, double diameter, int y, double wobble) {
        Stroke stroke{brush, diameter * unit, {}, {}};
        int best0 = -1, best1 = -1;
        for (int x = 0; x < seen.width;) {
            if (seen.at(x, y) < 0.95f) {
                ++x;
                continue;
            }
            int e = x;
            while (e < seen.width && seen.at(e, y) >= 0.95f)
                ++e;
            if (e - x > best1 - best0)
                best0 = x, best1 = e;
            x = e;
        }
        const double inset = diameter * f / 2 + (careless ? 2 : 6) * f;
        if (best1 - best0 < 2 * inset)
            return stroke;
        Wobble w(rnd, wobble * f, 80 * f);
        for (double x = best0 + inset; x <= best1 - inset; x += 2 * f)
            stroke.points.push_back(toImage(QPointF(x, y + w.at(x))));
        return stroke;
    };

    // Step 2: Keep Local on the head, inside its outline and spilling into
    // the inner hair, and down the body in a few sweeps.
    const double keepDiameter = careless ? rnd.range(38, 46) : rnd.range(28, 36);
    const double keepSpill = careless ? rnd.range(0.22, 0.3) : rnd.range(0.1, 0.18);
    alongRays(Brush::KeepLocal, keepDiameter,
              [&](const Ray& ray) {
                  return std::max(0.35 * ray.solid,
                                  ray.solid - keepDiameter * f / 2 + keepSpill * (ray.hair - ray.solid));
              },
              careless ? 6 : 2, true, true);
    // Rows of the body below the head, inside its solid span; by hand, rows
    // close enough to cover the body up to the row before.
    const double bodyDiameter = careless ? 70 : 56;
    int rowAbove = int(centre.y());
    for (double fy : {0.55, 0.78, 0.95}) {
        const int y = int(centre.y() + (seen.height - 1 - centre.y()) * fy);
        Stroke stroke = acrossBody(Brush::KeepLocal, bodyDiameter, y, careless ? 5 : 2);
        for (double yy = y; yy > rowAbove; yy -= 0.8 * bodyDiameter * f) {
            Stroke row = acrossBody(Brush::KeepExact, bodyDiameter, int(yy), careless ? 5 : 2);
            if (!row.points.empty())
                stroke.byHand.push_back(row);
        }
        rowAbove = y;
        if (!stroke.points.empty())
            plan.strokes.push_back(stroke);
    }
    {
        // Down the middle from the head into the body: joins the two.
        Stroke stroke{Brush::KeepLocal, bodyDiameter * unit, {}, {}};
        for (double y = centre.y(); y < seen.height - bodyDiameter * f / 2; y += 2 * f)
            stroke.points.push_back(toImage(QPointF(centre.x() + rnd.range(-1, 1) * f, y)));
        plan.strokes.push_back(stroke);
    }

    // Step 3: Delete Local round the hair (Protect Keep is ticked when it is
    // played), at the gap left unpainted; a careless hand reaches into the tips.
    const double dropDiameter = careless ? rnd.range(40, 50) : rnd.range(26, 34);
    const double tipSpill = careless ? rnd.range(0.15, 0.25) : 0.0;
    alongRays(Brush::DeleteLocal, dropDiameter,
              [&](const Ray& ray) {
                  return ray.hair + gap + (careless ? 0 : 4 * f) + dropDiameter * f / 2 -
                         tipSpill * (ray.hair - ray.solid);
              },
              careless ? 7 : 2, false, false);
    // Then sweeps across the rest of the background, kept that far from the subject.
    {
        std::vector<float> near(seen.a.size());
        // Chessboard distance to the subject (anything above 0.02), in seen pixels.
        const float far = float(seen.width + seen.height);
        for (size_t i = 0; i < near.size(); ++i)
            near[i] = seen.a[i] > 0.02f ? 0.f : far;
        static const int before[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (int pass = 0; pass < 2; ++pass) {
            const int sign = pass == 0 ? 1 : -1;  // the second pass runs backwards with mirrored neighbours
            for (int k = 0; k < seen.width * seen.height; ++k) {
                const int i = pass == 0 ? k : seen.width * seen.height - 1 - k;
                const int x = i % seen.width, y = i / seen.width;
                for (const auto& d : before) {
                    const int xx = x + sign * d[0], yy = y + sign * d[1];
                    if (xx >= 0 && yy >= 0 && xx < seen.width && yy < seen.height)
                        near[size_t(i)] = std::min(near[size_t(i)], near[size_t(yy) * seen.width + xx] + 1);
                }
            }
        }
        const double sweepDiameter = careless ? 90 : 70;
        const double keepAway = gap + sweepDiameter * f / 2 + (careless ? 4 : 12) * f;
        for (double fy : {0.06, 0.3, 0.55, 0.8, 0.95}) {
            const int y = int((seen.height - 1) * fy);
            int start = -1;
            for (int x = 0; x <= seen.width; ++x) {
                const bool ok = x < seen.width && near[size_t(y) * seen.width + x] > keepAway;
                if (ok && start < 0)
                    start = x;
                if (!ok && start >= 0) {
                    if (x - start > 30 * f) {
                        Wobble w(rnd, (careless ? 6 : 3) * f, 90 * f);
                        Stroke stroke{Brush::DeleteLocal, sweepDiameter * unit, {}, {}};
                        for (double xx = start + 2 * f; xx < x - 2 * f; xx += 2 * f)
                            stroke.points.push_back(toImage(QPointF(xx, y + w.at(xx))));
                        plan.strokes.push_back(stroke);
                    }
                    start = -1;
                }
            }
        }
    }

    // Step 4: a Blend band along the hair, in three arcs, each with the
    // brush width the hair there asks for.
    if (style.blendBand) {
        std::vector<Ray> usable;
        for (const Ray& ray : rays)
            if (ray.valid)
                usable.push_back(ray);
        const size_t third = usable.size() / 3;
        for (size_t part = 0; part < 3 && third > 2; ++part) {
            const size_t begin = part * third, end = part == 2 ? usable.size() : begin + third;
            std::vector<double> widths;
            for (size_t i = begin; i < end; ++i)
                widths.push_back(usable[i].hair - usable[i].solid);
            std::nth_element(widths.begin(), widths.begin() + long(widths.size() / 2), widths.end());
            const double diameter =
                std::clamp(widths[widths.size() / 2] / f * (careless ? 1.35 : 1.0), 8.0, 120.0);
            Wobble w(rnd, (careless ? 8 : 3) * f, 50 * f);
            Stroke stroke{Brush::BlendExact, diameter * unit, {}, {}};
            double along = 0;
            for (size_t i = begin; i < end; ++i) {
                const double r = 0.5 * (usable[i].solid + usable[i].hair) + w.at(along);
                along += std::max(1.0, r * 2 * kPi / 180);
                stroke.points.push_back(toImage(onRay(usable[i], r)));
            }
            plan.strokes.push_back(stroke);
        }
    }

    // Step 4b: the hair lying over the body below the head's middle (seen
    // hair over solid alpha), which the rays stop at: the band goes over it
    // too, in rows across each run of it, and the patch takes it in.
    QRectF overBody;
    int bodyRows = 0;
    if (hair) {
        const Seen strands = look(hair, width, height, unit);
        const double diameter = careless ? 48 : 36;
        for (double y = centre.y(); y < seen.height; y += 0.7 * diameter * f) {
            const int row = int(y);
            int start = -1, last = -1;
            auto finishRun = [&] {
                if (start >= 0 && last - start > 4 * f) {
                    overBody = overBody.united(QRectF(start, row - 0.35 * diameter * f, last - start + 1,
                                                      0.7 * diameter * f));
                    if (style.blendBand) {
                        Wobble w(rnd, (careless ? 6 : 2) * f, 60 * f);
                        Stroke stroke{Brush::BlendExact, diameter * unit, {}, {}};
                        for (double x = start; x <= last; x += 2 * f)
                            stroke.points.push_back(toImage(QPointF(x, row + w.at(x))));
                        plan.strokes.push_back(stroke);
                        ++bodyRows;
                    }
                }
                start = last = -1;
            };
            for (int x = 0; x < seen.width; ++x) {
                if (seen.at(x, row) >= 0.95f && strands.at(x, row) >= 0.3f) {
                    if (start >= 0 && x - last > diameter * f)
                        finishRun();
                    if (start < 0)
                        start = x;
                    last = x;
                }
            }
            finishRun();
        }
    }

    // Step 5: the patch over the head and its hair: a rectangle round the
    // hair's extent, or a polygon of a few clicks outside it.
    const double margin = (careless ? rnd.range(25, 45) : rnd.range(8, 16)) * f;
    QRectF extent = overBody.isNull() ? QRectF() : overBody.adjusted(-margin, -margin, margin, margin);
    std::vector<QPointF> outline;
    for (const Ray& ray : rays)
        if (ray.valid) {
            const QPointF p = onRay(ray, ray.hair + margin);
            outline.push_back(p);
            extent = extent.isNull() ? QRectF(p, QSizeF(0.01, 0.01)) : extent.united(QRectF(p, QSizeF(0.01, 0.01)));
        }
    if (style.polygonPatch) {
        const size_t clicks = careless ? 6 : 9;
        for (size_t i = 0; i < clicks && !outline.empty(); ++i)
            plan.patch << toImage(outline[i * (outline.size() - 1) / (clicks - 1)]);
    } else if (!extent.isNull()) {
        plan.patch << toImage(extent.topLeft()) << toImage(extent.bottomRight());
    }

    int counts[5] = {0, 0, 0, 0, 0};
    for (const Stroke& s : plan.strokes)
        counts[int(s.brush)]++;
    plan.summary = QStringLiteral("%1: keep %2 strokes (brush %3 px), delete %4 (brush %5 px, unpainted gap %6 px), "
                                  "blend band %7, %8 patch")
                       .arg(careless ? QStringLiteral("careless") : QStringLiteral("careful"))
                       .arg(counts[0])
                       .arg(int(keepDiameter * unit))
                       .arg(counts[1])
                       .arg(int(dropDiameter * unit))
                       .arg(int(style.unpaintedGap))
                       .arg(counts[2] ? QStringLiteral("%1 arcs").arg(counts[2] - bodyRows) : QStringLiteral("none"))
                       .arg(style.polygonPatch ? QStringLiteral("polygon") : QStringLiteral("rectangle"));
    if (hair)
        plan.summary += QStringLiteral(", hair over the body %1 (band rows over it: %2)")
                            .arg(overBody.isNull() ? QStringLiteral("none") : QStringLiteral("seen"))
                            .arg(bodyRows);
    return plan;
}

}  // namespace hairset
