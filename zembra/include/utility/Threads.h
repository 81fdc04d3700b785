// How many worker threads the engine's pools start. The engine reads its
// setting once, when it starts, and hands the count down to every pool.
#ifndef ZEMBRA_UTILITY_THREADS_H
#define ZEMBRA_UTILITY_THREADS_H

#include <boost/thread/thread.hpp>

namespace ostrel {
namespace utility {

// The count a setting text asks for (a whole number 1..1024), else
// boost::thread::hardware_concurrency(), at least 1. `setting` may be null.
int threadCountFrom(const char* setting);

// What the engine's own threads are started with (their stack size).
boost::thread::attributes workerThreadAttributes();

}  // namespace utility
}  // namespace ostrel

#endif
