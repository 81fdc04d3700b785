// Keeps an object's signals blocked for a scope, so that a value set from
// code does not look like a user's change. Restores the previous state at the
// end; does nothing for a null object or one deleted meanwhile.
// Main thread only.
#ifndef ORVANE_SIGNALBLOCKGUARD_H
#define ORVANE_SIGNALBLOCKGUARD_H

#include <QObject>
#include <QPointer>

class SignalBlockGuard {
public:
    explicit SignalBlockGuard(QObject* object);
    ~SignalBlockGuard();
    SignalBlockGuard(const SignalBlockGuard&) = delete;
    SignalBlockGuard& operator=(const SignalBlockGuard&) = delete;

private:
    QPointer<QObject> object_;
    bool wasBlocked_ = false;
};

#endif
