// A document with the real engine that the status-edit and cut-out tests
// paint on: opened and analysed, strokes through the select command, the
// statuses read back, and the engine held inside a call.
#ifndef ORVANE_PAINTEDDOCUMENTFIXTURE_H
#define ORVANE_PAINTEDDOCUMENTFIXTURE_H

#include "DocumentFixture.h"

#include "model/GmBrushing.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "workspace/BrushingTool.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <functional>

class PaintedDocumentFixture : public DocumentFixture {
protected:
    // Opened and analysed, as the edge-finding panel does on a new session.
    bool openAnalysed(OvSourceImage* image)
    {
        if (!open(image))
            return false;
        model_->imageSmeg()->analyse();
        return waitIdle() && model_->imageSmeg()->hasAnalysedSession();
    }

    // A 96 x 64 soft edge: a ramp from blue to yellow across the middle third.
    static QImage softEdgeImage()
    {
        QImage image(96, 64, QImage::Format_RGBA8888);
        for (int x = 0; x < 96; ++x) {
            const double t = std::min(std::max((x - 32) / 32.0, 0.0), 1.0);
            const QColor c(int(20 + t * 210), int(40 + t * 180), int(200 - t * 170));
            for (int y = 0; y < 64; ++y)
                image.setPixelColor(x, y, c);
        }
        return image;
    }

    // A stroke of the given brush size (working pixels) through the points.
    void stroke(ZeStatus status, const QVector<QPointF>& points, double size = 10, ZeSelectMode mode = ZE_SELECT_PAINT)
    {
        BrushingTool::setBrushSize(int(size));
        auto* s = new GmBrushing(model_, QColor(255, 255, 0));
        s->brushing().beginStroke(points.first());
        for (int i = 1; i < points.size(); ++i)
            s->brushing().extendStroke(points[i]);
        thread_->submit(new ZeCmdSelect(model_, s, 15, status, mode, 0.0f, 0));
        ASSERT_TRUE(waitIdle());
    }

    ZeStatus statusAt(int x, int y) const { return ::statusAt(model_, x, y); }

    // Submits the command and runs `whileHeld` on the main thread while the
    // engine sits in the command's first progress report (the report holds
    // the command thread there); then lets the engine go on and waits.
    bool holdEngineWhile(ZembraCommand* command, const std::function<void()>& whileHeld)
    {
        QSemaphore inEngine, mayGoOn;
        std::atomic<bool> holding{true};
        QObject listener;  // the connection ends here
        QObject::connect(
            thread_.get(), &ZembraThread::commandProgress, &listener,
            [&](int, void*) {
                if (!holding.exchange(false))
                    return;
                inEngine.release();
                mayGoOn.acquire();
            },
            Qt::DirectConnection);
        thread_->submit(command);
        const bool held = QTest::qWaitFor([&] { return inEngine.tryAcquire(); }, 20000);
        if (held)
            whileHeld();
        mayGoOn.release();
        return held && waitIdle();
    }
};

#endif
