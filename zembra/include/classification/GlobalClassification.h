// Clusters the six-byte feature values of a whole image without looking at
// where the pixels are: a histogram of the values at seven quantisation
// levels (level L drops the L lowest bits of every byte), and a watershed
// flood over each level's occupied bins that gives every bin a class label.
// The partition then labels each pixel with its value's class at one level.
//
// Calling thread only, apart from the flood workers inside classify().
#ifndef ZEMBRA_CLASSIFICATION_GLOBALCLASSIFICATION_H
#define ZEMBRA_CLASSIFICATION_GLOBALCLASSIFICATION_H

#include "classification/HistogramBuild.h"
#include "classification/HistogramTable.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"
#include "watershed/Watershed.h"

#include <blitz/array.h>

#include <atomic>
#include <cstdint>

namespace classification {

class GlobalClassification {
public:
    static const int kLevels = 7;

    GlobalClassification();
    GlobalClassification(const GlobalClassification&) = delete;
    GlobalClassification& operator=(const GlobalClassification&) = delete;

    // New features: the tables are emptied and every level is unclassified.
    void takeFeatures(const FeatureView& f);

    // Builds the histograms and floods them, unless every level is already
    // classified. Reports through the first fifth of `range` (histograms);
    // the flood reports nothing. Raises ZeExCancel from a report or after
    // the flood pool, or the worker-failure text when a flood failed.
    void classify(ostrel::utility::ProgressRange range);
    void buildHistograms(ostrel::utility::ProgressRange range);
    // The flood part of classify(), after buildHistograms: labels every
    // bin of every level and sets the results. Reports nothing; it reads
    // only the tables, so it may run beside stages that do not use them.
    // Runs on `threads` worker threads; the labels are the same for any
    // count. Once `stop` (when given) is set, it ends soon with ZeExCancel,
    // leaving the levels not flooded unclassified.
    void floodLevels(int threads, const std::atomic<bool>* stop = nullptr);

    // Writes the class of every pixel's value at `level` (0..6) into
    // `classes` where it overlaps the features (-1 for values never
    // counted) and returns results[level], one more than the highest class
    // label of that level. Reports every 1024 rows.
    int partition(int level, blitz::Array<int32_t, 2> classes, ostrel::utility::ProgressRange range);

    void clearHashTables();
    bool classified() const;

    // The label counters, which a new classification numbers on from. A
    // failed or cancelled analysis puts them back (restoreNumbering), with
    // every level unclassified, so the next classification numbers its
    // classes as if that analysis had not run, whenever it ended and
    // whatever the thread count.
    struct Numbering {
        ostrel::watershed::LabelCounter counters[kLevels];
    };
    Numbering numbering() const;
    void restoreNumbering(const Numbering& n);

    // The worker threads of every pool of the classification.
    int threads = 1;
    ostrel::utility::WorkDispenser dispenser;
    FeatureView features;
    HistogramTable tables[kLevels];
    int32_t results[kLevels];
    ostrel::watershed::LabelCounter labelCounters[kLevels];
};

}  // namespace classification

#endif
