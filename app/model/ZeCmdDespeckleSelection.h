// Cleans specks: for each status of `kind` (keep 2, drop 4, blend 8) the
// statuses are selected whole and despeckled; kind 0 despeckles the last
// selection ("Cleaning..."). `strength` says how large a hole is filled
// (the clean tool's, BrushSettings::cleanStrength()). prepare and
// hasFinished run on the main thread, execute on the command thread.
#ifndef ORVANE_ZECMDDESPECKLESELECTION_H
#define ORVANE_ZECMDDESPECKLESELECTION_H

#include "model/ZembraCommand.h"

struct ZeImage;
struct ZeSession;

class ZeCmdDespeckleSelection : public ZembraCommand {
    Q_OBJECT
public:
    ZeCmdDespeckleSelection(GmModel* model, int kind, int strength);

    bool prepare() override;  // false without an image session
    void execute() override;
    void hasFinished() override;
    bool affectsUndoStack() const override { return true; }

private:
    int kind_;
    unsigned char strength_;
    ZeSession* session_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    int result_ = 1;
};

#endif
