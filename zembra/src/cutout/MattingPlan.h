// How a matte stage orders its work and gives memory back, decided once
// from the size of its box and its threads before any work: side by side
// (the mixed keep samples' search and the second matting beside the first
// matting's pyramids, the two pyramids on half the threads each) where
// there is memory and threads for it; one after the other for the larger
// regions (frugal), and for the largest with the freed pages returned
// between the steps, for the least peak memory.
#ifndef ZEMBRA_SRC_CUTOUT_MATTINGPLAN_H
#define ZEMBRA_SRC_CUTOUT_MATTINGPLAN_H

#include <cstdint>

namespace ostrel {
namespace matting {

class MattingPlan {
public:
    // For a box of `area` output pixels matted on `threads` threads.
    MattingPlan(std::int64_t area, int threads);

    int threads() const { return threads_; }
    // Whether the two mattings are made one after the other and the mixed
    // keep samples looked for before the pyramids: the stage's pages then
    // go back once it is gone (afterStage).
    bool frugal() const { return frugal_; }
    // The threads of the mixed keep samples' search beside the first
    // matting's pyramid builds, which take every thread, or 0 where it goes
    // before them: where a pixel is `unpainted` the plain result, which the
    // search's threads would need the memory of, comes first anyway.
    int searchBeside(bool unpainted) const;
    // Whether the second matting is made beside the first.
    bool secondBeside() const { return beside(); }
    // Whether a matting's two pyramids are built one after the other (the
    // side with more samples first) rather than side by side.
    bool pyramidsInTurn() const { return returnPages_ || threads_ < 2; }
    // The threads of the keep side's build where the two go side by side;
    // the drop side takes the rest.
    int keepSideThreads() const { return threads_ / 2; }
    // Where a step has let go of a large working set: its freed pages go
    // back to the system before the next step takes its own, where the plan
    // is for the least peak memory.
    void stepDone() const;
    // Once the stage is gone: its pages go back before the passes after it
    // allocate theirs, where the plan is frugal.
    void afterStage() const;

private:
    bool beside() const { return !frugal_ && threads_ > 1; }

    int threads_;
    bool frugal_;
    bool returnPages_;
};

}  // namespace matting
}  // namespace ostrel

#endif
