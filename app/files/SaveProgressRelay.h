// Carries a save worker's progress to the window's thread as a queued
// signal: the toolkit makes the event and copies its argument, and the one
// relay outlives every worker (a file handler may go while its worker
// writes).
#ifndef ORVANE_FILES_SAVEPROGRESSRELAY_H
#define ORVANE_FILES_SAVEPROGRESSRELAY_H

#include <QObject>

class SaveProgressRelay : public QObject
{
    Q_OBJECT
public:
    // Made at the first call, which must be on the window's thread; any
    // thread may emit reported().
    static SaveProgressRelay* instance();

signals:
    void reported(int percent);
};

#endif
