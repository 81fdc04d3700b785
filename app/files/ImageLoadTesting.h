// Test-only switch of FileHandler::loadImage: a function its worker runs
// before decoding, so a test can hold a load in its busy state.
#ifndef ORVANE_IMAGELOADTESTING_H
#define ORVANE_IMAGELOADTESTING_H

#include <functional>

namespace imageloadtesting {

// An empty function removes it. Runs on the worker thread.
void setBeforeDecode(std::function<void()> hook);

}  // namespace imageloadtesting

#endif
