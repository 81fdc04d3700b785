/*
 * Answers the engine's C calls from values that a test scripts beforehand, and keeps a record of
 * some calls for the test to read afterwards. The fakezembra functions write the script into
 * file-wide state and the extern "C" functions consume it. Lists, the result and the application
 * callback are guarded by one mutex, while the blocking handshake uses atomics so a test thread
 * can release a call that is still looping on another thread. That state outlives a test, so call
 * reset() before scripting a new one.
 */
#include "FakeZembra.h"

#include "zembra.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
int g_result = 0;
std::vector<int> g_steps;
// The waiting loop polls these without the mutex, so setBlocking() and release() take effect while
// ZeAnalyseImage is running.
std::atomic<bool> g_blocking{false};
std::atomic<bool> g_released{false};
std::atomic<bool> g_blocked{false};
std::vector<fakezembra::ScaleCall> g_scaleCalls;
ZeProgressCallback g_appCallback = nullptr;
std::vector<int> g_editResults;
std::vector<std::string> g_editCalls;

// The name is recorded before a status is picked, so failing edits are listed too. Each call uses
// up one status: with {0, 5} scripted, three edits return 0, 5 and 0.
int editCall(const char* name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_editCalls.push_back(name);
    if (g_editResults.empty())
        return 0;
    const int status = g_editResults.front();
    g_editResults.erase(g_editResults.begin());
    return status;
}

// Finds the factor whose rounded-up division gives dst: 10 to 3 is 4, since (10 + 3) / 4 = 3. The
// smallest match wins, so 2 to 1 gives 2 although 4 and 8 also round to 1. Zero means no factor
// fits.
int shrinkFactor(int src, int dst)
{
    for (int f : {1, 2, 4, 8}) {
        if ((src + f - 1) / f == dst)
            return f;
    }
    return 0;
}

}  // namespace

namespace fakezembra {

// The application callback is left installed; a test that set one puts it back through
// ZeSetAppCallback.
void reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_result = 0;
    g_steps.clear();
    g_blocking = false;
    g_released = false;
    g_scaleCalls.clear();
    g_editResults.clear();
    g_editCalls.clear();
}

void setAnalyseResult(int status)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_result = status;
}

void setProgressSteps(const std::vector<int>& percents)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_steps = percents;
}

void setBlocking(bool blocking)
{
    // Cleared before blocking is switched on, so a release left from an earlier call cannot let
    // the next one straight through.
    g_released = false;
    g_blocking = blocking;
}

void release()
{
    // The flag stays set until setBlocking() or reset(), so a release that comes before the call
    // reaches its loop still counts.
    g_released = true;
}

bool isBlocked()
{
    return g_blocked;
}

std::vector<ScaleCall> scaleCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_scaleCalls;
}

void setEditResults(const std::vector<int>& statuses)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_editResults = statuses;
}

std::vector<std::string> editCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_editCalls;
}

}  // namespace fakezembra

extern "C" {

ZeProgressCallback ZeSetAppCallback(ZeProgressCallback callback)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Handing back the old callback lets the caller restore it later.
    ZeProgressCallback previous = g_appCallback;
    g_appCallback = callback;
    return previous;
}

int ZeAnalyseImage(ZeSession*, ZeProgressCallback callback)
{
    std::vector<int> steps;
    int result;
    {
        // The script is copied and the lock dropped before any callback runs: a callback that
        // called a function here would otherwise lock the non-recursive mutex twice. A result set
        // while this call blocks therefore applies to the next call.
        std::lock_guard<std::mutex> lock(g_mutex);
        steps = g_steps;
        result = g_result;
    }
    for (int percent : steps) {
        // A callback answers 2 to cancel, which skips the remaining steps and the blocking loop.
        if (callback && callback(percent, nullptr) == 2)
            return ZE_CANCELLED;
    }
    if (g_blocking) {
        g_blocked = true;
        while (!g_released) {
            // With a null callback there is no way to cancel, and only release() ends the loop.
            if (callback && callback(50, nullptr) == 2) {
                g_blocked = false;
                return ZE_CANCELLED;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        g_blocked = false;
    }
    return result;
}

int ZeEndSession(ZeSession*)
{
    ZeProgressCallback callback;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        callback = g_appCallback;
    }
    // The callback runs outside the lock here as well. With none installed, the session ends with
    // ZE_OK.
    if (callback && callback(100, nullptr) == 2)
        return ZE_CANCELLED;
    return ZE_OK;
}

int ZeScaleImage(int dstWidth, int dstHeight, int dstRowBytes, int dstFormat, void* dstPixels,
                 int srcWidth, int srcHeight, int srcRowBytes, int srcFormat, const void* srcPixels)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Recorded before the arguments are checked, so rejected calls appear in scaleCalls() too.
        g_scaleCalls.push_back({dstWidth, dstHeight, dstFormat, srcWidth, srcHeight, srcFormat});
    }
    const int f = shrinkFactor(srcWidth, dstWidth);
    // Both sides must shrink by the same factor; 16 x 16 to 4 x 8 gives 4 and 2 and is rejected.
    if (dstFormat != ZE_FORMAT_RGBA8 || srcFormat != ZE_FORMAT_RGBA8 || !dstPixels || !srcPixels || f == 0 ||
        shrinkFactor(srcHeight, dstHeight) != f)
        return ZE_REJECTED;
    std::vector<unsigned char> block;
    for (int y = 0; y < dstHeight; ++y) {
        auto* out = static_cast<unsigned char*>(dstPixels) + y * dstRowBytes;
        for (int x = 0; x < dstWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                block.clear();
                // Blocks are cut at the right and bottom edges: at factor 4 a width of 10 leaves
                // columns 8 and 9 for the last block. The rounded-up size ensures that no block is
                // empty.
                for (int sy = y * f; sy < std::min(srcHeight, (y + 1) * f); ++sy)
                    for (int sx = x * f; sx < std::min(srcWidth, (x + 1) * f); ++sx)
                        block.push_back(static_cast<const unsigned char*>(srcPixels)[sy * srcRowBytes + sx * 4 + c]);
                // Takes the upper median of one channel: from 1, 2, 3, 4 it picks index 2, the
                // value 3. Channels are ranked separately, so an output pixel may match no source
                // pixel.
                std::nth_element(block.begin(), block.begin() + block.size() / 2, block.end());
                out[x * 4 + c] = block[block.size() / 2];
            }
        }
    }
    return ZE_OK;
}

// No engine or session is ever created here. The scripted calls ignore their session argument, so
// tests can pass null.
ZeEngine* ZeInit() { return nullptr; }
int ZeFinish(ZeEngine*) { return ZE_BAD_ENGINE; }
ZeSession* ZeBeginSession(ZeEngine*, int, int, int, int, const void*) { return nullptr; }
ZeSession* ZeBeginSubSession(ZeSession*, const ZeSelection*, int) { return nullptr; }
ZeImage* ZeNewStatusImage(ZeEngine*, int, int, int, int, const void*) { return nullptr; }
int ZeDeleteStatusImage(ZeImage*) { return ZE_BAD_IMAGE; }
int ZeSetAnalysisParameters(ZeSession*, AnalysisOptions) { return ZE_BAD_SESSION; }
int ZeSelect(ZeSession*, ZeImage*, const ZeSelection*, uint8_t, uint8_t, int, float, ZeProgressCallback)
{
    return editCall("ZeSelect");
}
int ZeDespeckleSelection(ZeSession*, ZeImage*, uint8_t) { return editCall("ZeDespeckleSelection"); }
int ZeAutoFill(ZeSession*, ZeImage*, const ZeSelection*, int, float) { return editCall("ZeAutoFill"); }
int ZeAutoComplex(ZeSession*, ZeImage*, float, ZeProgressCallback) { return editCall("ZeAutoComplex"); }
int ZeSetStatus(ZeSession*, ZeImage*, const ZeSelection*) { return ZE_BAD_SESSION; }
int ZeCopyStatusFromParent(ZeSession*, ZeImage*) { return editCall("ZeCopyStatusFromParent"); }
int ZeCopyStatusToParent(ZeSession*, ZeImage*) { return editCall("ZeCopyStatusToParent"); }
int ZeUndo(ZeSession*) { return ZE_BAD_SESSION; }
int ZeRedo(ZeSession*) { return ZE_BAD_SESSION; }
int ZeNumAvailableUndo(ZeSession*, unsigned*) { return ZE_BAD_SESSION; }
int ZeNumAvailableRedo(ZeSession*, unsigned*) { return ZE_BAD_SESSION; }
int ZeBeginUndoStep(ZeSession*) { return editCall("ZeBeginUndoStep"); }
int ZeGenerateMask(ZeSession*, const ZePatchRect*, ZeImageBuffer, ZeImageBuffer, ZeImage*,
                   const ZeForcedEdgeRecord*, uint32_t, float, float, const ZeMaskRegion*, uint32_t) { return ZE_BAD_SESSION; }
int ZeSetVariable(ZeSession*, const char*, float) { return ZE_BAD_SESSION; }
int ZeGetVariable(ZeSession*, ZeVariable*, const char*) { return ZE_BAD_SESSION; }

}  // extern "C"
