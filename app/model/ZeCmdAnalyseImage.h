// Analyse Image for the whole image or a patch analysed on its own (the
// first analysis of such a patch begins its analysis sub-session). The
// options are copied from the holder's applied values at construction; a
// cancelled or failed analysis returns the applied values to the previous
// ones. Cancellable through the progress callback.
#ifndef ORVANE_ZECMDANALYSEIMAGE_H
#define ORVANE_ZECMDANALYSEIMAGE_H

#include <QPointer>

#include "model/PointerText.h"
#include "model/ZembraCommand.h"

#include "zembra.h"

class GmRegion;
class SegmentationStuff;

class ZeCmdAnalyseImage : public ZembraCommand {
    Q_OBJECT
public:
    ZeCmdAnalyseImage(GmModel* model, GmRegion* patch, SegmentationStuff* holder);

    QString argsString() const override;
    bool prepare() override;
    void execute() override;  // command thread
    void hasFinished() override;
    // Cancelled while queued: the values it would have applied go back.
    void discarded() override;
    bool modifiesDocument() const override { return false; }

    const AnalysisOptions& options() const { return options_; }
    int status() const { return status_; }

private:
    QPointer<GmRegion> patch_;
    QPointer<SegmentationStuff> holder_;
    ZeSession* parent_ = nullptr;
    ZeSelection selection_{};
    bool hasSelection_ = false;
    ZeSession* session_ = nullptr;
    ZeSession* newSubSession_ = nullptr;
    AnalysisOptions options_{};
    int status_ = 1;
};

#endif
