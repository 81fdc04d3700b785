#include "classification/Segmentation.h"

#include <stdexcept>

namespace classification {

// Re-partitioning needs the colour classification of the analysis, which
// this build of the engine does not have yet; label-based selections are
// refused before they get here (no session can be analysed).
void Segmentation::partition(ostrel::utility::ProgressRange) {
    throw std::logic_error("partition: no analysis available");
}

}  // namespace classification
