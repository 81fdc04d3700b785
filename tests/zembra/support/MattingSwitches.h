// Scoped settings of the matting's process-wide test switches: each puts
// the program's own behaviour back when it goes.
#ifndef ZEMBRA_TESTS_SUPPORT_MATTINGSWITCHES_H
#define ZEMBRA_TESTS_SUPPORT_MATTINGSWITCHES_H

#include "cutout/MattingTesting.h"

namespace masktest {

// Where a scene is too small to show mixed keep samples and a test is about
// the plain result's checks: every Blend pixel is taken as lying near some.
struct MixedEverywhere {
    MixedEverywhere() { ostrel::matting::mixedKeepSamplesEverywhereForTesting(true); }
    ~MixedEverywhere() { ostrel::matting::mixedKeepSamplesEverywhereForTesting(false); }
};

// 1 mattes every region as a large one, -1 none.
struct FrugalMatting {
    explicit FrugalMatting(int mode) { ostrel::matting::frugalMattingForTesting(mode); }
    ~FrugalMatting() { ostrel::matting::frugalMattingForTesting(0); }
};

}  // namespace masktest

#endif
