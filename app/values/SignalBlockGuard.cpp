/*
 * Remembers what blockSignals returned, so nested guards on one object leave the unblocking to the
 * outermost.
 */
#include "values/SignalBlockGuard.h"

SignalBlockGuard::SignalBlockGuard(QObject* object) : object_(object)
{
    if (object)
        wasBlocked_ = object->blockSignals(true);
}

SignalBlockGuard::~SignalBlockGuard()
{
    if (object_ && !wasBlocked_)
        object_->blockSignals(false);
}
