/*
 * Keeps the process-wide set of live engines and answers whether a handle is still in use. Engines
 * enter the set when started and leave it when finished, while sessions and images add and remove
 * themselves in their engine's maps. Look-ups compare addresses only and never follow the handle,
 * so a stale one simply gives null. One mutex covers the set and all the maps; it is not
 * recursive, so no function here may call another that locks while holding it.
 */
#include "ZeEngine.h"

#include "ZeInImage.h"
#include "ZeInSession.h"

#include <algorithm>
#include <mutex>

namespace zembra {

namespace {
// Guards the set of engines and every engine's maps, since a handle check
// on one thread may look through engines used on other threads.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::set<const ZeEngine*>& liveEngines() {
    static std::set<const ZeEngine*> s;
    return s;
}
}  // namespace

void addLiveEngine(ZeEngine* e) {
    std::lock_guard<std::mutex> lock(registryMutex());
    liveEngines().insert(e);
}

void removeLiveEngine(ZeEngine* e) {
    std::lock_guard<std::mutex> lock(registryMutex());
    liveEngines().erase(e);
}

bool engineIsLive(const ZeEngine* e) {
    if (!e) return false;
    std::lock_guard<std::mutex> lock(registryMutex());
    return liveEngines().count(e) != 0;
}

std::size_t liveEngineCount() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return liveEngines().size();
}

ZeInSession* liveSession(const ZeSession* h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const ZeEngine* e : liveEngines()) {
        // The handle serves only as a map key. The pointer returned is the stored one, and the
        // lock is released on return, so it does not keep the session alive.
        auto it = e->sessions.find(h);
        if (it != e->sessions.end()) return it->second;
    }
    return nullptr;
}

ZeInImage* liveImage(const ZeImage* h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const ZeEngine* e : liveEngines()) {
        auto it = e->images.find(h);
        if (it != e->images.end()) return it->second;
    }
    return nullptr;
}

ZeEngine* startEngine(int threads) {
    ZeEngine* engine = nullptr;
    try {
        engine = new ZeEngine();
        engine->threads = std::max(threads, 1);
        addLiveEngine(engine);
        return engine;
    } catch (...) {
        // If the insertion threw, the engine never reached the set, so it can be deleted without
        // removing it first.
        delete engine;
        return nullptr;
    }
}

}  // namespace zembra

void ZeEngine::registerSession(zembra::ZeInSession* s) {
    std::lock_guard<std::mutex> lock(zembra::registryMutex());
    // The key is the address of the ZeSession base, the same pointer the caller holds as its
    // handle.
    sessions[static_cast<const ZeSession*>(s)] = s;
}

void ZeEngine::unregisterSession(zembra::ZeInSession* s) {
    std::lock_guard<std::mutex> lock(zembra::registryMutex());
    sessions.erase(static_cast<const ZeSession*>(s));
}

void ZeEngine::registerImage(zembra::ZeInImage* i) {
    std::lock_guard<std::mutex> lock(zembra::registryMutex());
    images[static_cast<const ZeImage*>(i)] = i;
}

void ZeEngine::unregisterImage(zembra::ZeInImage* i) {
    std::lock_guard<std::mutex> lock(zembra::registryMutex());
    images.erase(static_cast<const ZeImage*>(i));
}
