/*
 * Keeps histogram bins in reference-counted blocks that several ranges can share, each seeing its
 * own window through an offset and a first and last index. A block starts zeroed, and the last
 * range to release it frees it. A last index below the first means an empty range.
 */
#include "classification/BinRange.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <stdexcept>

namespace classification {

// Reference count followed by the bins; histograms built on different
// workers share blocks, so the count is atomic.
struct BinRange::Block {
    std::atomic<long> refs;
    static Block* create(std::size_t n) {
        // Count and bins share one raw allocation, so release must destroy the block by hand and
        // free it with the matching operator delete.
        void* p = ::operator new(sizeof(Block) + n * sizeof(int32_t));
        Block* b = new (p) Block;
        b->refs.store(1, std::memory_order_relaxed);
        std::fill(b->bins(), b->bins() + n, 0);
        return b;
    }
    int32_t* bins() { return reinterpret_cast<int32_t*>(this + 1); }
};

static_assert(sizeof(std::atomic<long>) % alignof(int32_t) == 0, "bins follow the count");

namespace {

int16_t boundOf(int b) {
    if (b < std::numeric_limits<int16_t>::min() || b > std::numeric_limits<int16_t>::max())
        throw std::length_error("histogram bins out of range");
    return int16_t(b);
}

}  // namespace

// Points at the bin with index first_, not at index 0.
int32_t* BinRange::data() const { return block_ ? block_->bins() + offset_ : nullptr; }

void BinRange::retain() const {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
}

void BinRange::release() {
    // The release half publishes this holder's writes and the acquire half lets the last holder
    // see them before freeing.
    if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        ::operator delete(block_);
    }
    block_ = nullptr;
    offset_ = 0;
}

BinRange& BinRange::operator=(int32_t value) {
    // Writes into the shared block, so other ranges over the same bins see the value too.
    if (block_) std::fill(data(), data() + (last_ - first_ + 1), value);
    return *this;
}

void BinRange::resize(const blitz::Range& r) {
    // Both bounds are checked before the old block is released, so a throw here leaves the range
    // unchanged.
    const int16_t first = boundOf(r.first()), last = boundOf(r.last());
    release();
    first_ = first;
    last_ = last;
    if (last < first) return;
    block_ = Block::create(std::size_t(last - first + 1));
}

void BinRange::reference(const BinRange& other) {
    if (this == &other) return;
    other.retain();
    release();
    block_ = other.block_;
    offset_ = other.offset_;
    first_ = other.first_;
    last_ = other.last_;
}

void BinRange::free() {
    release();
    first_ = 0;
    last_ = -1;
}

BinRange BinRange::block(std::size_t n) {
    BinRange b;
    if (n > 0) b.block_ = Block::create(n);
    return b;
}

BinRange BinRange::view(int at, int count, int first) const {
    BinRange v(*this);
    // Offsets add up: a view at 5 of a view at 10 starts at bin 15 of the block.
    v.offset_ = offset_ + at;
    v.first_ = boundOf(first);
    v.last_ = boundOf(first + count - 1);
    return v;
}

}  // namespace classification
