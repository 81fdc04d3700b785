// For the engine's own tests: the auto complex's whole flood as the
// reference for the shortcuts it takes. Process-wide.
#ifndef ZEMBRA_CLASSIFICATION_SEGMENTATION_AUTOCOMPLEXTESTING_H
#define ZEMBRA_CLASSIFICATION_SEGMENTATION_AUTOCOMPLEXTESTING_H

namespace classification {
namespace autocomplextesting {

// While set, every auto complex floods the whole neighbourhood with the
// ordered queue, as the reference.
void forceWholeFlood(bool whole);
// How many auto complex calls have run the whole flood so far, forced or
// because a shortcut could not decide.
unsigned long wholeFloodsRun();

}  // namespace autocomplextesting
}  // namespace classification

#endif
