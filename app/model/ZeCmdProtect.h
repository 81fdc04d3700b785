// Protects a patch's pixels: the protected status under its mask
// ("Protecting Patch..."). prepare and hasFinished run on the main thread,
// execute on the command thread over the command's own copy of the mask.
// The result is not checked: a failed protect is no engine fault.
#ifndef ORVANE_ZECMDPROTECT_H
#define ORVANE_ZECMDPROTECT_H

#include <QPointer>

#include "model/ZeMaskCopy.h"
#include "model/ZembraCommand.h"

class GmRegion;

class ZeCmdProtect : public ZembraCommand {
    Q_OBJECT
public:
    ZeCmdProtect(GmModel* model, GmRegion* patch);

    bool prepare() override;  // false without session, status image or mask
    void execute() override;
    void hasFinished() override;

private:
    QPointer<GmRegion> patch_;
    ZeMaskCopy mask_;
    ZeSession* session_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    int result_ = 1;
};

#endif
