// The outline array a session publishes: ZePolyline records with (x, y)
// float points in image coordinates, owned here and valid until the next
// assign or clear. Caller's thread only.
#ifndef ZEMBRA_ZEPOLYLINEARRAY_H
#define ZEMBRA_ZEPOLYLINEARRAY_H

#include "zembra.h"
#include "classification/EdgePolylines.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zembra {

typedef std::vector<std::unique_ptr<float[]>> ZePointStore;

// Fills one record per polyline from out onwards, turning (row, column)
// points into (x, y) = (column, row); the point arrays are kept in `store`.
// Returns the end of the output.
ZePolyline* toZePolylines(const classification::FloatPolylines& lines, ZePolyline* out, ZePointStore& store);
ZePolyline* toZePolylines(const classification::IntPolylines& lines, ZePolyline* out, ZePointStore& store);

class ZePolylineArray {
public:
    // Replaces the contents. The records are non-null afterwards even when
    // there are no polylines: a published empty array means "traced, none
    // found". Throws std::bad_alloc (contents then cleared) or
    // std::length_error for more than INT32_MAX polylines or points.
    void assign(const classification::FloatPolylines& lines);
    void assign(const classification::IntPolylines& lines);
    void clear();

    ZePolyline* records() const { return records_.get(); }  // null only when cleared
    int32_t count() const { return count_; }

private:
    template <class Lines>
    void assignLines(const Lines& lines);

    std::unique_ptr<ZePolyline[]> records_;
    ZePointStore points_;
    int32_t count_ = 0;
};

}  // namespace zembra

#endif
