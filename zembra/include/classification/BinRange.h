// The bins of one histogram: a run of int32 counts indexed first .. last
// (16-bit indices, as histogram bins of byte values need), sharing
// ownership of the block it lies in. A quarter of a blitz::Array header,
// which matters with six per grid cell.
#ifndef ZEMBRA_CLASSIFICATION_BINRANGE_H
#define ZEMBRA_CLASSIFICATION_BINRANGE_H

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>

namespace classification {

class BinRange {
public:
    BinRange() {}
    // Shares other's bins, like a blitz::Array copy.
    BinRange(const BinRange& other)
        : block_(other.block_), offset_(other.offset_), first_(other.first_), last_(other.last_) {
        retain();
    }
    ~BinRange() { release(); }
    BinRange& operator=(const BinRange&) = delete;

    // Every bin := value.
    BinRange& operator=(int32_t value);

    int32_t& operator()(int b) const { return data()[b - first_]; }
    int lbound(int) const { return first_; }
    int ubound(int) const { return last_; }
    std::size_t size() const { return std::size_t(last_ - first_ + 1); }
    // The first bin.
    int32_t* data() const;

    // New zeroed bins first .. last (none when last < first); raises
    // std::length_error for bounds outside 16 bits.
    void resize(const blitz::Range& r);
    void reference(const BinRange& other);
    void free();
    // A block of n zeroed bins with no range of its own, for views to share.
    static BinRange block(std::size_t n);
    // count bins of this one's block from bin index `at` on, indexed from
    // `first`.
    BinRange view(int at, int count, int first) const;

private:
    struct Block;
    void retain() const;
    void release();

    Block* block_ = nullptr;
    int32_t offset_ = 0;  // of the first bin in the block
    int16_t first_ = 0;
    int16_t last_ = -1;
};

}  // namespace classification

#endif
