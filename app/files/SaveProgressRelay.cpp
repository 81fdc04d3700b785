/*
 * Builds the one shared relay on first use and returns its address.
 */
#include "files/SaveProgressRelay.h"

SaveProgressRelay* SaveProgressRelay::instance()
{
    static SaveProgressRelay relay;
    return &relay;
}
