// Test-only switch of FileHandler's loads (images and projects): a function
// their worker runs before reading, so a test can hold a load in its busy
// state.
#ifndef ORVANE_IMAGELOADTESTING_H
#define ORVANE_IMAGELOADTESTING_H

#include <functional>

namespace imageloadtesting {

// An empty function removes it. Runs on the worker thread, once any
// cancelled load before it has ended; DecodeProgress reports made there
// reach the load's progress bar.
void setBeforeDecode(std::function<void()> hook);

// The same for the worker that writes a project: runs before the write.
void setBeforeProjectWrite(std::function<void()> hook);

}  // namespace imageloadtesting

#endif
