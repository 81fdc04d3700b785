// Whether a new engine session keeps the edge-detection options the user
// has or takes the engine's defaults.
#ifndef ORVANE_GMSESSION_H
#define ORVANE_GMSESSION_H

struct GmSession {
    enum SettingsPreservation { PreserveSettings = 0, ResetSettings = 1 };
};

#endif
