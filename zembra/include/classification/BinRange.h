// The bins of one histogram: a run of int32 counts indexed first .. last,
// sharing ownership of the block it lies in. Much smaller than a
// blitz::Array header, which matters with six per grid cell.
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
    BinRange(const BinRange& other) : data_(other.data_), block_(other.block_), first_(other.first_), last_(other.last_) {
        retain();
    }
    ~BinRange() { release(); }
    BinRange& operator=(const BinRange&) = delete;

    // Every bin := value.
    BinRange& operator=(int32_t value);

    int32_t& operator()(int b) const { return data_[b - first_]; }
    int lbound(int) const { return first_; }
    int ubound(int) const { return last_; }
    std::size_t size() const { return std::size_t(last_ - first_ + 1); }
    // The first bin.
    int32_t* data() const { return data_; }

    // New zeroed bins first .. last (none when last < first).
    void resize(const blitz::Range& r);
    void reference(const BinRange& other);
    void free();
    // count bins of this one's block from bin index `at` on, indexed from
    // `first`.
    BinRange view(int at, int count, int first) const;

private:
    struct Block;
    void retain() const;
    void release();

    int32_t* data_ = nullptr;
    Block* block_ = nullptr;
    int first_ = 0;
    int last_ = -1;
};

}  // namespace classification

#endif
