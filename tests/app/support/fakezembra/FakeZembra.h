// A stand-in for the engine's flat interface, for tests that need chosen
// statuses, progress reports or a call that blocks until released.
// ZeAnalyseImage is the controllable call; ZeScaleImage shrinks by block
// medians and records its calls; the status edits answer a scripted list
// and record their names; the rest return plain failures.
#ifndef ORVANE_FAKEZEMBRA_H
#define ORVANE_FAKEZEMBRA_H

#include <string>
#include <vector>

namespace fakezembra {

struct ScaleCall {
    int dstWidth, dstHeight, dstFormat;
    int srcWidth, srcHeight, srcFormat;
};

// Back to: status 0, no progress steps, not blocking, no recorded calls,
// no scripted edit results.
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
// The status edits (ZeBeginUndoStep, ZeSelect, ZeDespeckleSelection,
// ZeAutoFill, ZeAutoComplex, ZeCopyStatusFromParent, ZeCopyStatusToParent)
// answer these statuses in call order, then 0 once the list is used up.
void setEditResults(const std::vector<int>& statuses);
// Names of the status edits called since the last reset, in order.
std::vector<std::string> editCalls();

}  // namespace fakezembra

#endif
