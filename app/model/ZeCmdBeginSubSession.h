// Begins a patch's editing sub-session inside the image session, over the
// patch's mask. A patch whose sub-session the engine refuses is deleted.
// Owns the brush stroke handed to it (the brush patch tool's stroke).
#ifndef ORVANE_ZECMDBEGINSUBSESSION_H
#define ORVANE_ZECMDBEGINSUBSESSION_H

#include <QPointer>

#include <atomic>

#include <memory>

#include "model/PointerText.h"
#include "model/ZembraCommand.h"

#include "zembra.h"

class GmBrushing;
class GmRegion;

class ZeCmdBeginSubSession : public ZembraCommand {
    Q_OBJECT
public:
    ZeCmdBeginSubSession(GmModel* model, GmRegion* patch, GmBrushing* stroke = nullptr);
    ~ZeCmdBeginSubSession() override;

    QString argsString() const override;
    bool prepare() override;
    void execute() override;  // command thread
    void hasFinished() override;
    // Only once its patch has left the document (deleted, or its project
    // closed while restoring): then nothing needs the sub-session.
    bool isCancellable() const override;

private:
    QPointer<GmRegion> patch_;
    std::unique_ptr<GmBrushing> stroke_;
    ZeSession* parent_ = nullptr;
    ZeSelection selection_{};
    bool prepared_ = false;
    // Written by the command thread; the main thread logs it when it
    // cancels the running command.
    std::atomic<ZeSession*> subSession_{nullptr};
};

#endif
