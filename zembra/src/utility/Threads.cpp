#include "utility/Threads.h"

#include <boost/thread/thread.hpp>

#include <cstdlib>

namespace ostrel {
namespace utility {

int workerThreadCount() {
    if (const char* env = std::getenv("ZEMBRA_THREADS")) {
        char* end = nullptr;
        long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1 && n <= 1024) return int(n);
    }
    unsigned n = boost::thread::hardware_concurrency();
    return n >= 1 ? int(n) : 1;
}

}  // namespace utility
}  // namespace ostrel
