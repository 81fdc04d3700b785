// The application object of the program itself: OvApp plus the plug-in
// hand-over around its start-up. The hand-over is not built yet: a
// hand-over start ends at once (exit status 12, a line in the log).
// Main thread only.
#ifndef ORVANE_OVAPPSTANDALONE_H
#define ORVANE_OVAPPSTANDALONE_H

#include "shell/OvApp.h"

class OvAppStandAlone : public OvApp {
    Q_OBJECT
public:
    explicit OvAppStandAlone(int startMode);

    // OvApp::init, then the main window. Throws std::runtime_error in the
    // hand-over modes before any window is made.
    void init(int& argc, char** argv) override;
};

#endif
