// How the program was started, and what it reports to the plug-in at exit.
#ifndef ORVANE_STARTMODE_H
#define ORVANE_STARTMODE_H

enum StartMode {
    StartNormal = 0,        // an optional image or project file
    StartPluginMapped = 2,  // "--fd" and seven values: hand-over through shared memory
    StartPluginXml = 3      // "--xmlfd" and a control file: hand-over through files
};

enum HandOffStatus {
    HandOffApply = 0,      // write the cut-out back
    HandOffCancelled = 1,  // changes discarded
    HandOffUnchanged = 2   // nothing to write
};

// The mode the command line selects (exact, case-sensitive comparisons).
// "--about" is no start mode: the caller checks it first.
StartMode selectStartMode(int argc, const char* const* argv);

#endif
