// The engine instance: its live sessions and status images, and the fault
// byte. A process-wide registry of live engines lets every entry point
// check a handle without touching memory that may have been freed.
#ifndef ZEMBRA_ZEENGINE_H
#define ZEMBRA_ZEENGINE_H

#include "zembra.h"
#include "ZeSigned.h"

#include <cstddef>
#include <map>
#include <set>

namespace zembra {
class ZeInSession;
class ZeInImage;
}

struct ZeEngine : zembra::ZeSigned {
    std::map<const ZeSession*, zembra::ZeInSession*> sessions;
    std::map<const ZeImage*, zembra::ZeInImage*> images;
    bool faulted = false;
    // The worker threads of every pool of this engine, fixed when it starts.
    int threads = 1;

    void registerSession(zembra::ZeInSession* s);
    void unregisterSession(zembra::ZeInSession* s);
    void registerImage(zembra::ZeInImage* i);
    void unregisterImage(zembra::ZeInImage* i);
};

namespace zembra {

// A new live engine whose pools run `threads` threads (at least 1), or
// null when it cannot be made. ZeInit's work, with the count it read.
ZeEngine* startEngine(int threads);

// Registry look-ups; each returns null when the handle is not live.
bool engineIsLive(const ZeEngine* engine);
// How many engines are started and not yet finished.
std::size_t liveEngineCount();
ZeInSession* liveSession(const ZeSession* handle);
ZeInImage* liveImage(const ZeImage* handle);
void addLiveEngine(ZeEngine* engine);
void removeLiveEngine(ZeEngine* engine);

}  // namespace zembra

#endif
