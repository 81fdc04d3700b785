// Begins the engine session on the document's working image. hasFinished
// stores it in the image holder (both slots) and hands the engine's default
// analysis options to the model, which announces sessionHasBegun.
#ifndef ORVANE_ZECMDBEGINSESSION_H
#define ORVANE_ZECMDBEGINSESSION_H

#include <QPointer>

#include <atomic>

#include "model/GmSession.h"
#include "model/ZeImageBlock.h"
#include "model/PointerText.h"
#include "model/ZembraCommand.h"

#include "zembra.h"

class SegmentationStuff;

class ZeCmdBeginSession : public ZembraCommand {
    Q_OBJECT
public:
    // Takes the preservation that the model's last openSession stored.
    explicit ZeCmdBeginSession(GmModel* model);
    QString argsString() const override;
    bool prepare() override;
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    ZeEngine* engine_ = nullptr;
    ZeImageBlock working_;
    QPointer<SegmentationStuff> holder_;
    bool holderAlive_ = false;
    GmSession::SettingsPreservation preservation_;
    // Written by the command thread; the main thread logs it when it
    // cancels the running command.
    std::atomic<ZeSession*> session_{nullptr};
    AnalysisOptions defaults_{};
};

#endif
