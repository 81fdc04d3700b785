#include "utility/Threads.h"

#include <boost/thread/thread.hpp>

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

}  // namespace utility
}  // namespace ostrel
