// The What's This texts of the patch and forced edge tools, each ending in
// the "Learn More" paragraph of its help page. Main thread only.
#ifndef ORVANE_PATCHTOOLTEXTS_H
#define ORVANE_PATCHTOOLTEXTS_H

#include <QString>

QString rectanglePatchHelp();
QString polygonPatchHelp();
QString patchBrushHelp();
QString forcedEdgeHelp();

#endif
