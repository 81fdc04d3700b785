// Checkpoint labels that long loops pass with their progress reports. The
// label never reaches the caller's callback; it names the place a cancel or a
// crash interrupted.
#ifndef ZEMBRA_UTILITY_CHECKPOINT_H
#define ZEMBRA_UTILITY_CHECKPOINT_H

#include <sstream>
#include <string>

namespace ostrel {
namespace utility {

inline std::string checkpointLabel(const char* path, int line, const char* name) {
    std::ostringstream os;
    os << path << ": " << line << ":\n(before [" << name << "]): ";
    return os.str();
}

}  // namespace utility
}  // namespace ostrel

#endif
