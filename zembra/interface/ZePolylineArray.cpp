/*
 * Copies polylines into flat float arrays and builds the records that point at them. Both assign()
 * overloads share one template, which clears, allocates, fills and sets the count last. The
 * records hold raw pointers into points_, so the two must be replaced and cleared together.
 */
#include "ZePolylineArray.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zembra {

namespace {

inline float coordinate(float v) { return v; }
// Integers beyond 16777216 may be rounded: 16777217 becomes 16777216.
inline float coordinate(int v) { return float(v); }

template <class Lines>
ZePolyline* fill(const Lines& lines, ZePolyline* out, ZePointStore& store) {
    for (const auto& line : lines) {
        if (line.size() > size_t(std::numeric_limits<int32_t>::max()))
            throw std::length_error("polyline too long to publish");
        std::unique_ptr<float[]> xy(new float[std::max<size_t>(2 * line.size(), 1)]);
        float* p = xy.get();
        for (const auto& point : line) {
            *p++ = coordinate(point[1]);
            *p++ = coordinate(point[0]);
        }
        // The raw pointer stays valid after the move into store, since only ownership changes
        // hands and the floats do not move.
        out->points = xy.get();
        out->count = int32_t(line.size());
        out->reserved = 0;
        store.push_back(std::move(xy));
        ++out;
    }
    return out;
}

}  // namespace

ZePolyline* toZePolylines(const classification::FloatPolylines& lines, ZePolyline* out, ZePointStore& store) {
    return fill(lines, out, store);
}

ZePolyline* toZePolylines(const classification::IntPolylines& lines, ZePolyline* out, ZePointStore& store) {
    return fill(lines, out, store);
}

template <class Lines>
void ZePolylineArray::assignLines(const Lines& lines) {
    clear();
    if (lines.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw std::length_error("too many polylines to publish");
    try {
        // At least one record, so that an empty outline array is not null.
        records_.reset(new ZePolyline[std::max<size_t>(lines.size(), 1)]());
        points_.reserve(lines.size());
        toZePolylines(lines, records_.get(), points_);
    } catch (...) {
        // Frees records and points stored before the failure, so a half-filled array is not left
        // behind.
        clear();
        throw;
    }
    count_ = int32_t(lines.size());
}

void ZePolylineArray::assign(const classification::FloatPolylines& lines) { assignLines(lines); }
void ZePolylineArray::assign(const classification::IntPolylines& lines) { assignLines(lines); }

void ZePolylineArray::clear() {
    records_.reset();
    points_.clear();
    count_ = 0;
}

}  // namespace zembra
