// Number of worker threads for the engine's pools.
#ifndef ZEMBRA_UTILITY_THREADS_H
#define ZEMBRA_UTILITY_THREADS_H

namespace ostrel {
namespace utility {

// boost::thread::hardware_concurrency(), at least 1; the environment
// variable ZEMBRA_THREADS (a positive number) overrides it.
int workerThreadCount();

}  // namespace utility
}  // namespace ostrel

#endif
