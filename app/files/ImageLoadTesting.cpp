/*
 * Keeps four callbacks in one process-wide struct; each setter replaces its callback and the
 * matching getter hands it out, without running it.
 */
#include "files/ImageLoadTesting.h"

namespace {

struct Hooks {
    std::function<void()> beforeDecode;
    std::function<void()> beforeWorkingImage;
    std::function<void()> beforeProjectWrite;
    std::function<void()> beforeSaveWork;
};

// Built on the first call with four empty functions, so a caller has to test a hook before running
// it.
Hooks& hooks()
{
    static Hooks set;
    return set;
}

}  // namespace

void imageloadtesting::setBeforeDecode(std::function<void()> hook)
{
    hooks().beforeDecode = std::move(hook);
}

void imageloadtesting::setBeforeWorkingImage(std::function<void()> hook)
{
    hooks().beforeWorkingImage = std::move(hook);
}

void imageloadtesting::setBeforeProjectWrite(std::function<void()> hook)
{
    hooks().beforeProjectWrite = std::move(hook);
}

void imageloadtesting::setBeforeSaveWork(std::function<void()> hook)
{
    hooks().beforeSaveWork = std::move(hook);
}

// Returns a copy, as the other getters do: replacing the hook later does not change one already
// taken.
std::function<void()> imageloadtesting::beforeDecode()
{
    return hooks().beforeDecode;
}

std::function<void()> imageloadtesting::beforeWorkingImage()
{
    return hooks().beforeWorkingImage;
}

std::function<void()> imageloadtesting::beforeProjectWrite()
{
    return hooks().beforeProjectWrite;
}

std::function<void()> imageloadtesting::beforeSaveWork()
{
    return hooks().beforeSaveWork;
}
