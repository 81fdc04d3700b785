// The pictures compiled into the program (":/images/..."). The application
// code is a static library, so its resources must be pulled in by a call.
#ifndef ORVANE_APPRESOURCES_H
#define ORVANE_APPRESOURCES_H

// Makes the resources available; calling it again does no harm.
void initAppResources();

#endif
