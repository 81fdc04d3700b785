// A stand-in for the engine's flat interface, for tests that need chosen
// statuses, progress reports or a call that blocks until released.
// ZeAnalyseImage is the controllable call; ZeScaleImage shrinks by block
// medians and records its calls; the rest return plain failures.
#ifndef ORVANE_FAKEZEMBRA_H
#define ORVANE_FAKEZEMBRA_H

#include <vector>

namespace fakezembra {

struct ScaleCall {
    int dstWidth, dstHeight, dstFormat;
    int srcWidth, srcHeight, srcFormat;
};

// Back to: status 0, no progress steps, not blocking, no recorded calls.
void reset();
// What the next ZeAnalyseImage calls return (when not cancelled).
void setAnalyseResult(int status);
// Percentages reported, in order, by each ZeAnalyseImage call.
void setProgressSteps(const std::vector<int>& percents);
// While set, ZeAnalyseImage keeps reporting 50 % until release() or a cancel.
void setBlocking(bool blocking);
void release();
// True while a ZeAnalyseImage call is inside its blocking loop.
bool isBlocked();
std::vector<ScaleCall> scaleCalls();

}  // namespace fakezembra

#endif
