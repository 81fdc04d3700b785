// How a person would paint a photo of the hair set, planned from its known
// alpha: which brush, how wide, along which path, and where the hair patch
// goes. The paths follow the subject's outline as a person sees it (the
// solid part, where the hair thins out) with a seeded, smooth wobble, a
// brush width a person would pick, and spill: a careless painter's Keep runs
// further into the hair and his Delete into the hair's tips. Everything is in
// image pixels. No widgets: hairset_paint plays the plan through the window.
#ifndef BENCH_HAIRSETSTROKES_H
#define BENCH_HAIRSETSTROKES_H

#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <cstdint>
#include <vector>

namespace hairset {

enum class Brush { KeepLocal, DeleteLocal, BlendExact, KeepExact, DeleteExact };

struct Stroke {
    Brush brush;
    double diameter;  // image pixels
    std::vector<QPointF> points;
    // What the person paints instead when this Local stroke floods the
    // wrong side and is undone: Exact strokes covering the same area.
    std::vector<Stroke> byHand;
};

struct Style {
    bool careless = false;
    bool blendBand = false;
    // Background within this many image pixels of the hair is left unpainted; 0 paints up to it.
    double unpaintedGap = 0;
    bool polygonPatch = false;
    uint64_t seed = 1;
};

struct Plan {
    std::vector<Stroke> strokes;  // in painting order: Keep, Delete, then the band
    QPolygonF patch;              // the corners clicked (a rectangle: its two opposite corners)
    QString summary;              // one line: what was planned
};

// alpha: the known alpha, 8-bit, width x height. hair (may be null): the
// strands' own coverage, whatever lies behind them, as a person sees the
// hair; with it the band and the patch also cover the hair lying over the
// body below the head's middle (locks over the shoulders, whose truth is
// opaque), as a careful painter lays them.
Plan planPainting(const uint8_t* alpha, int width, int height, const Style& style, const uint8_t* hair = nullptr);

}  // namespace hairset

#endif
