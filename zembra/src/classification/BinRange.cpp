#include "classification/BinRange.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace classification {

// Reference count followed by the bins; histograms built on different
// workers share blocks, so the count is atomic.
struct BinRange::Block {
    std::atomic<long> refs;
    static Block* create(std::size_t n) {
        void* p = ::operator new(sizeof(Block) + n * sizeof(int32_t));
        Block* b = new (p) Block;
        b->refs.store(1, std::memory_order_relaxed);
        std::fill(b->bins(), b->bins() + n, 0);
        return b;
    }
    int32_t* bins() { return reinterpret_cast<int32_t*>(this + 1); }
};

static_assert(sizeof(std::atomic<long>) % alignof(int32_t) == 0, "bins follow the count");

void BinRange::retain() const {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
}

void BinRange::release() {
    if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        ::operator delete(block_);
    }
    block_ = nullptr;
    data_ = nullptr;
}

BinRange& BinRange::operator=(int32_t value) {
    std::fill(data_, data_ + (last_ - first_ + 1), value);
    return *this;
}

void BinRange::resize(const blitz::Range& r) {
    const int first = r.first(), last = r.last();
    release();
    first_ = first;
    last_ = last;
    if (last < first) return;
    block_ = Block::create(std::size_t(last - first + 1));
    data_ = block_->bins();
}

void BinRange::reference(const BinRange& other) {
    if (this == &other) return;
    other.retain();
    release();
    data_ = other.data_;
    block_ = other.block_;
    first_ = other.first_;
    last_ = other.last_;
}

void BinRange::free() {
    release();
    first_ = 0;
    last_ = -1;
}

BinRange BinRange::view(int at, int count, int first) const {
    BinRange v(*this);
    v.data_ = data_ + at;
    v.first_ = first;
    v.last_ = first + count - 1;
    return v;
}

}  // namespace classification
