/*
 * Turns the engine's buffer of status bytes into what the canvas shows. It holds a wrapper on the
 * live buffer, a display copy refreshed on request, and a one-bit overlay for highlighted colours.
 * A change of colour or opacity replaces only colour tables, while refreshDisplay copies pixels
 * and reports which statuses occur. Highlights are computed by one of two worker threads into a
 * separate image, which becomes the overlay once its run has completed. Both threads are stopped
 * before a new run, a new status image or destruction.
 */
#include "model/GmStatusArray.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/Set1DThread.h"
#include "model/Set2DThread.h"
#include "model/ZeCmdSetStatus.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"

#include <QAbstractSlider>

#include <cmath>
#include <cstring>

namespace {

QPointer<QAbstractSlider>& sliderPointer()
{
    // QPointer turns null when the slider is destroyed, so displayColour then falls back to its
    // middle opacity.
    static QPointer<QAbstractSlider> slider;
    return slider;
}

// The current display colour, or its default before preferences exist.
QColor preferenceColour(AppPreferences::ColourIndex index)
{
    if (AppPreferences* prefs = AppPreferences::instance())
        return prefs->colour(index)->current();
    switch (index) {
    case AppPreferences::KeepMask: return QColor(Qt::green);
    case AppPreferences::DeleteMask: return QColor(Qt::red);
    case AppPreferences::BlendMask: return QColor(Qt::blue);
    case AppPreferences::PatchProtection: return QColor(Qt::white);
    case AppPreferences::PatchOrForcedEdge: return QColor(Qt::darkYellow);
    default: return QColor(Qt::yellow);
    }
}

constexpr ZeStatus AllBasic = ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND;

}  // namespace

GmStatusArray::GmStatusArray(GmModel* model, QObject* parent)
    : QObject(parent), model_(model), set1D_(new Set1DThread), set2D_(new Set2DThread)
{
    qRegisterMetaType<ZeStatus>("ZeStatus");
    // The signal comes from the worker thread and the receiver lives in another, so Qt queues the
    // call and threadFinished may run well after the run ended.
    connect(set1D_, &QThread::finished, this, &GmStatusArray::threadFinished);
    connect(set2D_, &QThread::finished, this, &GmStatusArray::threadFinished);
    connectPreferences();
}

GmStatusArray::~GmStatusArray()
{
    // A QThread must not be destroyed while it runs. The two have no parent, so they are deleted
    // here by hand.
    stopHighlightThreads();
    delete set1D_;
    delete set2D_;
}

void GmStatusArray::setOpacitySlider(QAbstractSlider* slider)
{
    sliderPointer() = slider;
}

QAbstractSlider* GmStatusArray::opacitySlider()
{
    return sliderPointer().data();
}

// Called from the constructor and again for each new status image, since the preferences may not
// exist at first. The flag prevents a second set of connections, which would run setColours twice
// per change.
void GmStatusArray::connectPreferences()
{
    AppPreferences* prefs = AppPreferences::instance();
    if (preferencesConnected_ || !prefs)
        return;
    for (auto index : {AppPreferences::KeepMask, AppPreferences::DeleteMask, AppPreferences::BlendMask,
                       AppPreferences::PatchProtection})
        connect(prefs->colour(index), &GmColor::colorChanged, this, &GmStatusArray::setColours);
    connect(prefs->colour(AppPreferences::ColorWorkspaceHighlight), &GmColor::colorChanged, this,
            &GmStatusArray::highlightColourChanged);
    preferencesConnected_ = true;
}

void GmStatusArray::connectOpacitySlider()
{
    QAbstractSlider* slider = opacitySlider();
    if (opacityConnected_ || !slider)
        return;
    // The flag takes the result of the connection, so a failed attempt is made again with the next
    // status image.
    opacityConnected_ = connectChecked(slider, SIGNAL(valueChanged(int)), this, SLOT(opacityChanged(int)));
}

bool connectChecked(QObject* sender, const char* signal, const QObject* receiver, const char* slot,
                    Qt::ConnectionType type)
{
    return bool(QObject::connect(sender, signal, receiver, slot, type));
}

void GmStatusArray::wrapEngineBuffer()
{
    // A fresh wrapper is never shared, so giving it a colour table does not
    // detach it from the engine's buffer.
    statusImage_ = QImage(engineImage_->pixels, engineImage_->width, engineImage_->height, engineImage_->rowBytes,
                          QImage::Format_Indexed8);
}

void GmStatusArray::setStatusImage(ZeImage* statusImage)
{
    if (present_ != 0) {
        present_ = 0;
        emit statusesPresentChanged(0);
    }
    // The threads were given the address of display_, so they have to stop before the images are
    // replaced below.
    stopHighlightThreads();
    engineImage_ = statusImage;
    if (!statusImage) {
        statusImage_ = QImage();
        display_ = QImage();
        overlay_ = QImage();
        return;
    }
    wrapEngineBuffer();
    // One bit per pixel: index 0 stays transparent, and setColours gives index 1 the highlight
    // colour.
    overlay_ = QImage(statusImage_.size(), QImage::Format_Mono);
    overlay_.setColorTable({qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 0)});
    overlay_.fill(0);
    connectPreferences();
    // Comes before refreshDisplay, which copies the colour table along with the pixels.
    setColours();
    connectOpacitySlider();
    refreshDisplay();
    applyPendingStatusImage();
}

// Kept until there is a status image, or submitted at once if there is one. A later call replaces
// statuses still waiting.
void GmStatusArray::setPendingStatusImage(const QImage& statuses)
{
    pending_ = statuses;
    if (!statusImage_.isNull())
        applyPendingStatusImage();
}

// Hands the waiting statuses to the caller and forgets them, so a later status image does not
// apply them as well.
QImage GmStatusArray::takePendingStatusImage()
{
    QImage statuses = pending_;
    pending_ = QImage();
    return statuses;
}

void GmStatusArray::applyPendingStatusImage()
{
    if (pending_.isNull())
        return;
    model_->submit(new ZeCmdSetStatus(model_, pending_));
    // Cleared after submission, so the next status image does not set the same statuses again.
    pending_ = QImage();
}

void GmStatusArray::refreshDisplay()
{
    if (statusImage_.isNull())
        return;
    // The scan stops as soon as all four basic statuses have been seen. Other bits, such as
    // ZE_PROTECTED, are counted only up to that pixel.
    ZeStatus found = 0;
    const int w = statusImage_.width(), h = statusImage_.height();
    for (int y = 0; y < h && (found & AllBasic) != AllBasic; ++y) {
        const uchar* row = statusImage_.constScanLine(y);
        // Whole rows in one pass; the row that completes the basic statuses
        // again pixel by pixel, so that the bits found stop where they did.
        uchar bits = 0;
        for (int x = 0; x < w; ++x)
            bits |= row[x];
        // If the rows so far gave ZE_KEEP and ZE_DROP and this one adds only ZE_BLEND, the row is
        // merged whole. If it also adds ZE_UNASSIGNED, it completes the set and is walked again
        // below.
        if (((found | bits) & AllBasic) != AllBasic) {
            found |= bits;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            found |= row[x];
            if ((found & AllBasic) == AllBasic)
                break;
        }
    }
    if (found != present_) {
        present_ = found;
        emit statusesPresentChanged(found);
    }
    // Written over in place when nothing else holds the display copy: a new
    // image of the whole picture each stroke costs as many page faults, a
    // tenth of a second at 12 MP on a busy machine.
    if (display_.isDetached() && display_.size() == statusImage_.size() &&
        display_.format() == statusImage_.format()) {
        // Copied row by row, one byte per pixel, because the engine's row length may differ from
        // the display image's: at width 10, Qt pads its own rows to 12 bytes.
        for (int y = 0; y < h; ++y)
            std::memcpy(display_.scanLine(y), statusImage_.constScanLine(y), size_t(w));
        display_.setColorTable(statusImage_.colorTable());
    } else {
        // A deep copy, so later engine writes do not show until the next refresh.
        display_ = statusImage_.copy();
    }
    emit statusChanged();
}

// Maps the slider to an alpha between base and 1, and scales the saturation by its square root.
// With a slider from 0 to 100 at 50, base 0 gives alpha 0.5 and saturation times about 0.71, while
// base 0.85 gives alpha 0.925. No slider, or one with an empty range, counts as the middle.
QRgb GmStatusArray::displayColour(const QColor& colour, double base)
{
    double o = 0.5;
    if (QAbstractSlider* slider = opacitySlider()) {
        const int range = slider->maximum() - slider->minimum();
        o = range > 0 ? double(slider->value() - slider->minimum()) / double(range) : 0.5;
    }
    const double a = base + (1.0 - base) * o;
    QColor c = colour.toHsv();
    c.setHsvF(c.hsvHueF(), c.hsvSaturationF() * std::sqrt(a), c.valueF(), a);
    return c.rgba();
}

QVector<QRgb> GmStatusArray::statusColourTable()
{
    // One entry for each value a status byte can have. Low values that get no colour below stay 0,
    // which is fully transparent.
    QVector<QRgb> table(256, 0);
    table[ZE_KEEP] = displayColour(preferenceColour(AppPreferences::KeepMask), 0);
    table[ZE_DROP] = displayColour(preferenceColour(AppPreferences::DeleteMask), 0);
    table[ZE_BLEND] = displayColour(preferenceColour(AppPreferences::BlendMask), 0);
    table[ZE_PROTECTED] = displayColour(preferenceColour(AppPreferences::PatchProtection), 0);
    table[0] = displayColour(QColor(Qt::white), 0);
    // Protection shows over everything; otherwise the low four bits decide.
    for (int i = 15; i < 256; ++i)
        table[i] = (i & ZE_PROTECTED) ? table[ZE_PROTECTED] : table[i & 15];
    return table;
}

void GmStatusArray::setColours()
{
    if (engineImage_ && !statusImage_.isNull()) {
        // Only the tables change: a command may be writing the engine's
        // buffer, so its pixels are not read here.
        const QVector<QRgb> table = statusColourTable();
        wrapEngineBuffer();
        statusImage_.setColorTable(table);
        // With a new status image the display copy may still be empty or of another size;
        // refreshDisplay then brings the table over with the pixels.
        if (display_.size() == statusImage_.size())
            display_.setColorTable(table);
    }
    if (!overlay_.isNull())
        overlay_.setColor(1, displayColour(highlight_, 0.85));
    if (GmModel::exists())
        model_->signalDirtyImageSlot(NoPatchPreview);
}

void GmStatusArray::opacityChanged(int)
{
    setColours();
}

void GmStatusArray::highlightColourChanged(const QColor& colour)
{
    highlight_ = colour;
    // Only the overlay depends on this colour, so the status tables stay as they are and just the
    // active region is repainted.
    if (!overlay_.isNull())
        overlay_.setColor(1, displayColour(highlight_, 0.85));
    if (GmModel::exists())
        model_->dirtyActiveRegion();
}

void GmStatusArray::unHighlight()
{
    if (overlay_.isNull())
        return;
    // Stopped before the fill, or a run still under way could publish its result over the cleared
    // overlay.
    stopHighlightThreads();
    overlay_.fill(0);
}

void GmStatusArray::stopHighlightThreads()
{
    set1D_->stop();
    set2D_->stop();
    // With running_ null, a finished signal still in the queue finds nothing to publish. The work
    // image goes last, because the threads write into it.
    running_ = nullptr;
    work_ = QImage();
}

// Waits for the current run and publishes it at once. The finished signal arriving later finds
// running_ null and only asks for a repaint.
void GmStatusArray::settleHighlight()
{
    if (!running_)
        return;
    running_->join();
    publishHighlight();
}

void GmStatusArray::highlightChanged(const std::vector<bool>& set, Ot::colour::channel channel, ZeStatus filter)
{
    if (!model_->sourceImage() || overlay_.isNull())
        return;
    // The selection is changed only after the stop, so no run sees it change halfway.
    stopHighlightThreads();
    set1D_->setSelection(set, channel);
    launchHighlight(set1D_, filter);
}

void GmStatusArray::highlightChanged(const QImage& set, Ot::colour::channel horizontal,
                                     Ot::colour::channel vertical, ZeStatus filter)
{
    if (!model_->sourceImage() || overlay_.isNull())
        return;
    stopHighlightThreads();
    set2D_->setSelection(set, horizontal, vertical);
    launchHighlight(set2D_, filter);
}

void GmStatusArray::launchHighlight(HighlightThread* thread, ZeStatus filter)
{
    GmModel* model = model_;
    const QImage source = model->sourceImage()->workspaceImage();
    QRect region = source.rect();
    QImage mask;
    // An active patch with a mask limits the work to the mask's rectangle: a 40 by 30 mask at
    // offset (100, 50) gives columns 100 to 139 and rows 50 to 79. Otherwise the whole image is
    // searched.
    if (GmRegion* patch = model->activeRegion()) {
        if (const QImage* patchMask = patch->maskImage()) {
            mask = *patchMask;
            region = QRect(patchMask->offset(), patchMask->size());
        }
    }
    // A deep copy: pixels outside the region keep their values, and the
    // thread is the only one to touch this image until it has finished.
    work_ = overlay_.copy();
    running_ = thread;
    thread->launch(&work_, &source, &display_, mask.isNull() ? nullptr : &mask, region, filter);
}

void GmStatusArray::publishHighlight()
{
    HighlightThread* thread = running_;
    running_ = nullptr;
    // An aborted run leaves its image half done, so it is dropped and the previous overlay stays.
    if (!thread || !thread->completed() || work_.isNull()) {
        work_ = QImage();
        return;
    }
    overlay_ = std::move(work_);
    work_ = QImage();
    // The work image took its colour table when the run was launched; the highlight colour or the
    // opacity may have changed since.
    overlay_.setColor(1, displayColour(highlight_, 0.85));
}

void GmStatusArray::threadFinished()
{
    // A stale signal of an aborted run finds its thread running again.
    if (running_ && running_->isFinished()) {
        running_->join();
        publishHighlight();
    }
    if (GmModel::exists())
        model_->dirtyActiveRegion();
}

QImage GmStatusArray::trimapImage() const
{
    if (statusImage_.isNull())
        return QImage();
    // Copied so that the new table does not replace the one used for display. The pixels remain
    // status bytes: exactly ZE_KEEP shows white, exactly ZE_DROP black, and any other value,
    // including one of these combined with another bit, mid-grey.
    QImage trimap = statusImage_.copy();
    QVector<QRgb> table(256, qRgb(128, 128, 128));
    table[ZE_KEEP] = qRgb(255, 255, 255);
    table[ZE_DROP] = qRgb(0, 0, 0);
    trimap.setColorTable(table);
    return trimap;
}
