// A brush stroke listed in the model while it waits for its command, so that
// the canvas can paint it. Main thread only.
#ifndef ORVANE_GMBRUSHING_H
#define ORVANE_GMBRUSHING_H

#include <QObject>
#include <QPointer>

#include "model/Brushing.h"

class GmBrushing : public QObject {
    Q_OBJECT
public:
    // Joins the model's stroke list.
    GmBrushing(GmModel* model, const QColor& colour);
    // Leaves the list and destroys the stroke.
    ~GmBrushing() override;

    Brushing& brushing() { return brushing_; }

private:
    // The stroke can outlive the model at exit.
    QPointer<GmModel> model_;
    Brushing brushing_;
};

#endif
