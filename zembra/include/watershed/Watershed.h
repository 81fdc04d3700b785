// The engine's one flooding algorithm, instantiated on pixel grids and on
// histogram bins. Every unlabelled element (label -1) receives a region
// label: pairs (labelled element, neighbour) wait in a queue under a level,
// the highest level is served first, and a pair's level never exceeds the
// level of the pair it was reached from; an unlabelled element whose seed key
// is above every waiting level starts a new region.
//
// A flood object provides:
//   typedef Element; typedef Level;     seed keys are Levels too
//   void collectCandidates(std::vector<Candidate<Element, Level>>&)
//       every unlabelled element with its seed key, in the flood's storage
//       order; when the flood defines kCandidatesSorted as true, already
//       stably sorted by decreasing key
//   or, for a flood that reads a seed key back as Level keyOf(Element) const
//   and defines kCandidatesSorted as true:
//   void collectCandidates(std::vector<Element>&)
//       the same elements in the same order without their keys (half the
//       memory; the list holds nearly every element of the flood)
//   bool isLabelled(Element) const
//   bool empty() const; Level topLevel() const; std::size_t waiting() const
//   void popAndLabel()
//   void seed(Element, Level key)       new region label, neighbours pushed
//                                       with limit = key
#ifndef ZEMBRA_WATERSHED_WATERSHED_H
#define ZEMBRA_WATERSHED_WATERSHED_H

#include "utility/Checkpoint.h"
#include "utility/Progress.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ostrel {
namespace watershed {

template <class Element, class Level>
struct Candidate {
    Element element;
    Level key;
};

// A pair waiting in a priority flood: `destination` is reached from
// `source` at `level`, after `plateau` steps on equal levels and `steps` in all.
template <class Element, class Level>
struct FloodEntry {
    Element source;
    Element destination;
    Level level;
    int plateau;
    int steps;

    // Lower rank: lower level, then a longer plateau run, then a longer path.
    struct RanksBelow {
        bool operator()(const FloodEntry& a, const FloodEntry& b) const {
            if (a.level != b.level) return a.level < b.level;
            if (a.plateau != b.plateau) return a.plateau > b.plateau;
            return a.steps > b.steps;
        }
    };
};

// Hands out region labels next, next + 1, ..., cap; every later region shares
// cap.
struct LabelCounter {
    int32_t cap;
    int32_t next;

    LabelCounter() : cap(2147483646), next(0) {}
    LabelCounter(int32_t c, int32_t n) : cap(c), next(n) {}
    int32_t newLabel() { return next <= cap ? next++ : cap; }
};

// Stable, so equal keys keep the storage order and every run gives the same
// labels. Keys of a narrow range (the pixel floods' bytes) are counted into
// place in linear time.
template <class Element, class Level>
void sortByDecreasingKey(std::vector<Candidate<Element, Level>>& c) {
    if (c.size() < 2) return;
    Level lo = c[0].key, hi = c[0].key;
    for (const auto& x : c) {
        lo = std::min(lo, x.key);
        hi = std::max(hi, x.key);
    }
    const uint64_t span = uint64_t(hi) - uint64_t(lo);  // keys are non-negative
    if (span >= 65536 || span >= c.size()) {
        std::stable_sort(c.begin(), c.end(),
                         [](const Candidate<Element, Level>& a, const Candidate<Element, Level>& b) {
                             return a.key > b.key;
                         });
        return;
    }
    // start[k]: where the candidates of key hi - k begin.
    std::vector<std::size_t> start(std::size_t(span) + 2, 0);
    for (const auto& x : c) ++start[std::size_t(uint64_t(hi) - uint64_t(x.key)) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<Candidate<Element, Level>> sorted(c.size());
    for (const auto& x : c) sorted[start[std::size_t(uint64_t(hi) - uint64_t(x.key))]++] = x;
    c.swap(sorted);
}

namespace detail {
template <class Flood, class = void>
struct CandidatesSorted {
    static const bool value = false;
};
template <class Flood>
struct CandidatesSorted<Flood, decltype(void(Flood::kCandidatesSorted))> {
    static const bool value = Flood::kCandidatesSorted;
};

// The list a flood collects, and how its items give element and key.
template <class Flood, class = void>
struct CandidateList {
    typedef Candidate<typename Flood::Element, typename Flood::Level> Item;
    static typename Flood::Element element(const Item& c) { return c.element; }
    static typename Flood::Level key(const Flood&, const Item& c) { return c.key; }
};
template <class Flood>
struct CandidateList<Flood, decltype(void(&Flood::keyOf))> {
    typedef typename Flood::Element Item;
    static typename Flood::Element element(const Item& e) { return e; }
    static typename Flood::Level key(const Flood& flood, const Item& e) { return flood.keyOf(e); }
};
}  // namespace detail

// Floods every unlabelled element of `flood`. Reports every 32768 pops and
// seeds (an image of many small basins labels most elements by seeding),
// within the part of `range` from its current position to its 0.95 point;
// a cancel raised there ends the flood with the labels written so far.
// Nothing is reported at the end. Calling thread only.
template <class Flood>
void watershedInner(Flood& flood, utility::ProgressRange range) {
    typedef detail::CandidateList<Flood> List;
    std::vector<typename List::Item> candidates;
    flood.collectCandidates(candidates);
    if constexpr (!detail::CandidatesSorted<Flood>::value) {
        static_assert(std::is_same<typename List::Item,
                                   Candidate<typename Flood::Element, typename Flood::Level>>::value,
                      "a flood that lists elements alone lists them sorted");
        sortByDecreasingKey(candidates);
    }
    utility::ProgressRange sub = range.subRange(0.95f);
    uint64_t steps = 0, estimate = 1, seeds = 0;
    float done = 0.0f;
    auto report = [&] {
        sub.report(done, utility::checkpointLabel("zembra/include/watershed/Watershed", 1229, "Watershed inner"));
    };

    std::size_t next = 0;
    const std::size_t count = candidates.size();
    auto dropLabelled = [&] {
        while (next < count && flood.isLabelled(List::element(candidates[next]))) ++next;
    };
    for (;;) {
        if (flood.empty() && next == count) break;
        while (!flood.empty() && !(next < count && List::key(flood, candidates[next]) > flood.topLevel())) {
            flood.popAndLabel();
            dropLabelled();
            const uint64_t waiting = flood.waiting();
            estimate = std::max(estimate, steps + waiting);
            ++steps;
            if ((steps & 32767) == 0 && sub.ui) {
                done = std::max(done, 1.0f - float(waiting) / float(estimate));
                report();
            }
        }
        if (next == count) continue;  // the queue drains before the loop ends
        flood.seed(List::element(candidates[next]), List::key(flood, candidates[next]));
        dropLabelled();
        if ((++seeds & 32767) == 0 && sub.ui) report();
    }
}

}  // namespace watershed
}  // namespace ostrel

#endif
