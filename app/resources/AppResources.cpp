/*
 * Runs the resource registration once, under a static local's thread-safe initialisation.
 */
#include "resources/AppResources.h"

#include <QtGlobal>

void initAppResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}
