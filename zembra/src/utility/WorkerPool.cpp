#include "utility/WorkerPool.h"

namespace ostrel {
namespace utility {

const char* const kWorkerFailureText = "Unhandled exception in worker thread.";

}  // namespace utility
}  // namespace ostrel
