// A rectangle patch for the model's tests: it lists itself, begins its
// sub-session when asked and ends its engine work through the end-session
// command, as the patch kinds do.
#ifndef ORVANE_TESTREGION_H
#define ORVANE_TESTREGION_H

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdBeginSubSession.h"
#include "model/ZeCmdEndSession.h"
#include "model/ZembraThread.h"

class TestRegion : public GmRegion {
public:
    TestRegion(GmModel* model, const QRectF& r) : GmRegion(model), rect_(model, r.topLeft(), false)
    {
        rect_.dragCornerTo(r.bottomRight());
        model->addRegion(this);
    }

    Shape* shape() override { return &rect_; }
    QVariant toVariant() const override { return QVariant(); }
    void resetForSession() override
    {
        ZembraThread::instance()->submit(new ZeCmdBeginSubSession(model_, this));
    }
    void endEngineWork(GmRegion* toDelete) override
    {
        smeg()->outlines().clear();
        ZembraThread* thread = ZembraThread::instance();
        if (toDelete) {
            if (thread->isOpen())
                thread->submit(new ZeCmdEndSession(model_, toDelete));
            return;
        }
        thread->submit(new ZeCmdEndSession(model_, smeg(), &rect_));
    }

private:
    ov::Rectangle rect_;
};

#endif
