// The engine's per-pixel status image as the canvas shows it: an 8-bit
// indexed image over the engine's own buffer (never copied, never detached),
// a colour table from the display colours and the mask opacity, a display
// copy for painting, the statuses present, the trimap for "Save Trimap", and
// the colour workspace's highlight overlay.
//
// Main thread only. The engine writes the buffer while a command runs; the
// display copy is refreshed in the commands' hasFinished steps, after the
// engine is done, so painting never reads the buffer while it changes.
//
// The highlight overlay is computed by one of two highlight threads into a
// private copy, which replaces the overlay when the run has finished; the
// canvas therefore never paints an image a thread is writing. The threads
// read the display copy of the statuses, not the engine's buffer. Every
// request, clearing, replacement and the destructor stop (abort and join)
// a running thread first.
#ifndef ORVANE_GMSTATUSARRAY_H
#define ORVANE_GMSTATUSARRAY_H

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <vector>

#include "colourSpace.h"
#include "zembra.h"

class GmModel;
class HighlightThread;
class QAbstractSlider;
class Set1DThread;
class Set2DThread;

class GmStatusArray : public QObject {
    Q_OBJECT
public:
    // The model owns the array and outlives it.
    explicit GmStatusArray(GmModel* model, QObject* parent = nullptr);
    ~GmStatusArray() override;

    // Installs the engine's status image, or drops it with null. With a
    // handle: the overlay is rebuilt, the colours set and the display copy
    // refreshed.
    void setStatusImage(ZeImage* statusImage);
    // The statuses of a loaded project (one byte per working pixel), applied
    // by one set-status command at once when a status image exists, else
    // written into the next one as it is made (no undo step: they are where
    // the history starts); a null image drops them.
    void setPendingStatusImage(const QImage& statuses);
    bool hasPendingStatusImage() const { return !pending_.isNull(); }
    // Hands the waiting statuses to the command making the next status image.
    QImage takePendingStatusImage();
    // Recomputes the statuses present and the display copy.
    void refreshDisplay();
    // The colour with the mask opacity: alpha a = base + (1 - base) * o with
    // o the opacity slider's position in its range (0.5 without a slider);
    // hue and value kept, saturation times sqrt(a).
    static QRgb displayColour(const QColor& colour, double base);
    // The colour table that setColours gives the status image.
    static QVector<QRgb> statusColourTable();
    // A copy of the statuses: keep white, drop black, everything else grey.
    QImage trimapImage() const;

    ZeImage* engineStatusImage() const { return engineImage_; }
    // Wraps the engine's buffer; null without a status image.
    const QImage& statusImage() const { return statusImage_; }
    // What the canvas paints.
    const QImage& displayImage() const { return display_; }
    const QImage& overlay() const { return overlay_; }
    // OR of the statuses found by the last refresh; bits 1, 2, 4 and 8 are
    // certain, others only where the walk went.
    ZeStatus statusesPresent() const { return present_; }
    QColor highlightColour() const { return highlight_; }

    // The view options' mask-opacity slider, once it exists; the status
    // array follows its value.
    static void setOpacitySlider(QAbstractSlider* slider);
    static QAbstractSlider* opacitySlider();

    // Aborts and joins both highlight threads; an unfinished overlay is dropped.
    void stopHighlightThreads();
    // Joins a running highlight without aborting it and shows its result:
    // afterwards overlay() holds the highlight of the last request.
    void settleHighlight();
    // Whether a highlight run was started and not yet shown.
    bool isHighlightPending() const { return running_ != nullptr; }

public slots:
    void opacityChanged(int opacity);
    void highlightColourChanged(const QColor& colour);
    void unHighlight();
    // A selection by one channel's values, or by pairs of two channels'
    // values, among pixels whose status passes the filter: the overlay is
    // recomputed over the active patch's mask, or the whole working image.
    // Ignored without a source image or an overlay.
    void highlightChanged(const std::vector<bool>& set, Ot::colour::channel channel, ZeStatus filter);
    void highlightChanged(const QImage& set, Ot::colour::channel horizontal, Ot::colour::channel vertical,
                          ZeStatus filter);

signals:
    void statusChanged();
    void statusesPresentChanged(ZeStatus statusesPresent);

private slots:
    void setColours();
    void threadFinished();

private:
    GmModel* model_;
    void wrapEngineBuffer();
    void applyPendingStatusImage();
    void connectPreferences();
    void connectOpacitySlider();
    void launchHighlight(HighlightThread* thread, ZeStatus filter);
    void publishHighlight();

    ZeImage* engineImage_ = nullptr;
    QImage pending_;
    QImage statusImage_;
    QImage display_;
    QImage overlay_;
    ZeStatus present_ = 0;
    QColor highlight_;
    bool opacityConnected_ = false;
    bool preferencesConnected_ = false;
    Set1DThread* set1D_;
    Set2DThread* set2D_;
    // The run's private overlay and its thread, until it is shown.
    QImage work_;
    HighlightThread* running_ = nullptr;
};

// Connects by signature strings (SIGNAL()/SLOT()) and tells whether the
// connection was made.
bool connectChecked(QObject* sender, const char* signal, const QObject* receiver, const char* slot,
                    Qt::ConnectionType type = Qt::AutoConnection);

#endif
