// The program's outermost layer: the crash guard, the choice of start mode,
// the application object's life, and the exit status.
//
// Exit status: "--about" alone 0; start mode 2 the hand-off status (0, 1, 2);
// otherwise the event loop's result; std::bad_alloc 11; any other exception,
// or a cut-out that could not be written back, 12; a fault caught by the
// crash guard 255.
#ifndef ORVANE_RUNMAIN_H
#define ORVANE_RUNMAIN_H

// Fixes the start time and the crash report's path, installs the crash
// guard, then runs runMain. argc must outlive the run.
int guardedMain(int& argc, char** argv);

// Selects the mode, builds, initialises, runs and destroys the application
// object and returns the exit status.
int runMain(int& argc, char** argv);

#endif
