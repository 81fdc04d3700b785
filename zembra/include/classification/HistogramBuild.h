// Builds the level tables of the global classification on all threads.
// Keys are split into shards by their byte 5; each shard is sorted and
// counted on its own, and the table takes the bins in increasing key order
// (byte 5 most significant). That order is the table's iteration order: it
// depends only on the keys, never on the thread count, and keeps bins that
// differ in the low key bytes near each other for the flood.
#ifndef ZEMBRA_CLASSIFICATION_HISTOGRAMBUILD_H
#define ZEMBRA_CLASSIFICATION_HISTOGRAMBUILD_H

#include "classification/HistogramTable.h"
#include "utility/Colour.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"

#include <blitz/array.h>

namespace classification {

typedef blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> FeatureView;

// table := the count of every feature value (level 0). Reports at the
// "histogram" checkpoint between its passes. Calling thread, which runs
// the pools of `threads`; raises like every pool.
void buildHistogram(HistogramTable& table, const FeatureView& features, ostrel::utility::ProgressRange range,
                    ostrel::utility::WorkDispenser& dispenser, int threads);

// destination := the bins of `source` with every key byte shifted right by
// one bit, counts added.
void subsampleHistogram(const HistogramTable& source, HistogramTable& destination,
                        ostrel::utility::ProgressRange range, ostrel::utility::WorkDispenser& dispenser,
                        int threads);

}  // namespace classification

#endif
