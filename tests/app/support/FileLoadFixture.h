// A shell fixture for tests that hold the window's file loads: the run's
// log lives in this test's folders and goes with them, and a hook left
// holding a load or a project write is removed after each test.
#ifndef ORVANE_FILELOADFIXTURE_H
#define ORVANE_FILELOADFIXTURE_H

#include "ShellFixture.h"

#include "files/ImageLoadTesting.h"
#include "product/AppLogger.h"

#include <memory>

class FileLoadFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        logger_ = std::make_unique<AppLogger>();
    }
    void TearDown() override
    {
        imageloadtesting::setBeforeDecode({});
        imageloadtesting::setBeforeProjectWrite({});
        ShellFixture::TearDown();
        logger_.reset();
    }

    std::unique_ptr<AppLogger> logger_;
};

#endif
