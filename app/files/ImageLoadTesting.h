// Test-only switches of FileHandler's loads (images and projects) and
// saves: a function their worker runs before reading, so a test can hold a
// load in its busy state, and functions run where a save's work begins.
#ifndef ORVANE_IMAGELOADTESTING_H
#define ORVANE_IMAGELOADTESTING_H

#include <functional>

namespace imageloadtesting {

// An empty function removes it. Runs on the worker thread, once any
// cancelled load before it has ended; DecodeProgress reports made there
// reach the load's progress bar.
void setBeforeDecode(std::function<void()> hook);

// Runs on an image load's worker once the decode and the copies are made,
// before the working image is.
void setBeforeWorkingImage(std::function<void()> hook);

// The same for the worker that writes a project: runs before the write.
void setBeforeProjectWrite(std::function<void()> hook);

// Runs on the window's thread when a save begins its work (the document
// taken, a cut-out encoded), once its wait for the engine is over.
void setBeforeSaveWork(std::function<void()> hook);

// What the handler runs (empty unless a test has set one).
std::function<void()> beforeDecode();
std::function<void()> beforeWorkingImage();
std::function<void()> beforeProjectWrite();
std::function<void()> beforeSaveWork();

}  // namespace imageloadtesting

#endif
