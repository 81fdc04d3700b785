#include "classification/HistogramBuild.h"

#include "utility/Checkpoint.h"
#include "utility/PixelBox.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace classification {

using ostrel::utility::ColourKey;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
using ostrel::utility::WorkDispenser;

namespace {

const char* const kHeader = "zembra/include/classification/GlobalClassification";
// Shards are ranges of key byte 5, so the shards in order, each sorted,
// give the bins in increasing key order.
const int kShards = 256;
const int kRowsPerChunk = 64;
const std::size_t kBinsPerChunk = 16384;

struct Item {
    uint64_t key;
    uint32_t count;
};
// A pixel counts once: half the bytes of an Item to scatter and sort.
struct KeyItem {
    uint64_t key;
};
inline Item makeItem(Item*, uint64_t key, uint32_t count) { return Item{key, count}; }
inline KeyItem makeItem(KeyItem*, uint64_t key, uint32_t) { return KeyItem{key}; }
inline uint32_t countOf(const Item& i) { return i.count; }
inline uint32_t countOf(const KeyItem&) { return 1u; }

unsigned shardOf(uint64_t key) { return unsigned(key >> 40); }

// Below this many items a pass runs on the calling thread: starting the
// threads would cost more than the pass.
const std::size_t kPoolFrom = 32768;

// Every item handed out reports its share within a..b of `range`.
template <class F>
void runItems(WorkDispenser& dispenser, int count, bool pooled, int threads, const ProgressRange& range, float a,
              float b, const F& f) {
    if (count < 1) return;
    if (!pooled) {
        for (int c = count - 1; c >= 0; --c) f(c);
        return;
    }
    const float from = (1.0f - a) * range.start + a * range.end, to = (1.0f - b) * range.start + b * range.end;
    dispenser.start(count - 1, [part = ProgressRange(range.ui, from, to, 0.0f), count](int item) mutable {
        if (item >= 0 && part.ui) part.report(float(count - 1 - item) / float(count));
    });
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByWorker, [&] { return f; });
}

// Counts the items a source gives, chunk by chunk, into distinct bins:
// scatter into shards (stable), then sort and add up each shard.
// Source: typedef ItemType (Item, or KeyItem when every count is 1);
// chunks(); items(); forEach(chunk, f) calls f(packed key, count).
template <class Source>
std::vector<HistogramTable::value_type> countBins(const Source& source, WorkDispenser& dispenser, int threads,
                                                  ProgressRange& range, const char* checkpoint, int line) {
    const int chunks = source.chunks();
    const bool pooled = source.items() >= kPoolFrom;
    std::vector<std::size_t> at(std::size_t(chunks) * kShards, 0);
    runItems(dispenser, chunks, pooled, threads, range, 0.0f, 0.25f, [&](int c) {
        std::size_t* n = &at[std::size_t(c) * kShards];
        source.forEach(c, [n](uint64_t key, uint32_t) { ++n[shardOf(key)]; });
    });
    range.report(0.25f, ostrel::utility::checkpointLabel(kHeader, line, checkpoint));

    std::vector<std::size_t> shardStart(kShards + 1, 0);
    std::size_t total = 0;
    for (int s = 0; s < kShards; ++s) {
        shardStart[std::size_t(s)] = total;
        for (int c = 0; c < chunks; ++c) {
            const std::size_t n = at[std::size_t(c) * kShards + std::size_t(s)];
            at[std::size_t(c) * kShards + std::size_t(s)] = total;
            total += n;
        }
    }
    shardStart[kShards] = total;
    typedef typename Source::ItemType ItemType;
    // Every place is written by the scatter; left unset here, the pages are
    // first touched there, on the pool's threads between reports.
    std::unique_ptr<ItemType[]> items(new ItemType[total]);
    runItems(dispenser, chunks, pooled, threads, range, 0.25f, 0.5f, [&](int c) {
        std::size_t* next = &at[std::size_t(c) * kShards];
        source.forEach(c, [next, &items](uint64_t key, uint32_t count) {
            items[next[shardOf(key)]++] = makeItem(static_cast<ItemType*>(nullptr), key, count);
        });
    });
    range.report(0.5f, ostrel::utility::checkpointLabel(kHeader, line, checkpoint));

    std::vector<std::vector<HistogramTable::value_type>> shards(kShards);
    runItems(dispenser, kShards, pooled, threads, range, 0.5f, 0.75f, [&](int s) {
        ItemType* a = items.get() + shardStart[std::size_t(s)];
        ItemType* b = items.get() + shardStart[std::size_t(s) + 1];
        std::sort(a, b, [](const ItemType& x, const ItemType& y) { return x.key < y.key; });
        auto& out = shards[std::size_t(s)];
        for (ItemType* p = a; p != b;) {
            uint32_t count = 0;
            const uint64_t key = p->key;
            for (; p != b && p->key == key; ++p) count += countOf(*p);
            out.emplace_back(HistogramTable::unpackKey(key), HistogramBin{-1, count});
        }
    });
    items.reset();
    range.report(0.75f, ostrel::utility::checkpointLabel(kHeader, line, checkpoint));

    std::size_t bins = 0;
    for (const auto& s : shards) bins += s.size();
    std::vector<HistogramTable::value_type> nodes;
    nodes.reserve(bins);
    for (auto& s : shards) {
        if (pooled) range.check();
        nodes.insert(nodes.end(), s.begin(), s.end());
        std::vector<HistogramTable::value_type>().swap(s);
    }
    return nodes;
}

struct PixelSource {
    typedef KeyItem ItemType;
    const FeatureView& features;
    PixelBox box;

    int chunks() const { return box.isEmpty() ? 0 : (box.rows() + kRowsPerChunk - 1) / kRowsPerChunk; }
    std::size_t items() const { return std::size_t(box.area()); }
    template <class F>
    void forEach(int c, F f) const {
        const int r0 = box.lower[0] + c * kRowsPerChunk;
        const int r1 = std::min(box.upper[0], r0 + kRowsPerChunk - 1);
        const std::ptrdiff_t step = features.stride(1);
        for (int r = r0; r <= r1; ++r) {
            const ColourKey* p = &features(r, box.lower[1]);
            for (int i = 0; i < box.cols(); ++i, p += step) f(HistogramTable::packKey(*p), 1u);
        }
    }
};

struct CoarserBins {
    typedef Item ItemType;
    const HistogramTable& source;

    int chunks() const { return int((source.size() + kBinsPerChunk - 1) / kBinsPerChunk); }
    std::size_t items() const { return source.size(); }
    template <class F>
    void forEach(int c, F f) const {
        const HistogramTable::value_type* p = source.begin() + std::size_t(c) * kBinsPerChunk;
        const HistogramTable::value_type* end = std::min(p + kBinsPerChunk, source.end());
        // Every byte shifted right by one bit at once.
        for (; p != end; ++p) f((HistogramTable::packKey(p->first) >> 1) & 0x7F7F7F7F7F7Full, p->second.count);
    }
};

}  // namespace

void buildHistogram(HistogramTable& table, const FeatureView& features, ProgressRange range, WorkDispenser& dispenser,
                    int threads) {
    range.report(0.0f, ostrel::utility::checkpointLabel(kHeader, 208, "histogram"));
    const PixelSource source{features, features.size() ? PixelBox::domainOf(features) : PixelBox::empty()};
    table.assign(countBins(source, dispenser, threads, range, "histogram", 208), &range);
}

void subsampleHistogram(const HistogramTable& source, HistogramTable& destination, ProgressRange range,
                        WorkDispenser& dispenser, int threads) {
    range.report(0.0f, ostrel::utility::checkpointLabel(kHeader, 232, "histogram subsample internal"));
    destination.assign(countBins(CoarserBins{source}, dispenser, threads, range, "histogram subsample internal", 232),
                       &range);
    range.report(1.0f, ostrel::utility::checkpointLabel(kHeader, 234, "histogram subsample"));
}

}  // namespace classification
