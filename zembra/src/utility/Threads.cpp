#include "utility/Threads.h"

#include <boost/thread/thread.hpp>

#include <cstddef>
#include <cstdlib>

namespace ostrel {
namespace utility {

int threadCountFrom(const char* setting) {
    if (setting) {
        char* end = nullptr;
        const long n = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && n >= 1 && n <= 1024) return int(n);
    }
    const unsigned n = boost::thread::hardware_concurrency();
    return n >= 1 ? int(n) : 1;
}

// A pool's threads end when its stage does, and the C library keeps the
// stacks of ended threads for the next ones only up to a total (40 MiB in
// glibc): at the default 8 MiB a pool of eight already passes it, and each
// pool then maps and faults in fresh stacks. 1 MiB, what a thread gets by
// default on Windows, is far more than the engine's deepest worker needs
// (under 64 KiB over the shared photos).
constexpr std::size_t kWorkerStackBytes = std::size_t(1) << 20;

boost::thread::attributes workerThreadAttributes() {
    boost::thread::attributes a;
    a.set_stack_size(kWorkerStackBytes);
    return a;
}

}  // namespace utility
}  // namespace ostrel
