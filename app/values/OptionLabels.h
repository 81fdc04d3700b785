// Labels shared by the view options bar, the edge finding and blending
// panels and the main window. Each is translated in the application's shared
// context with the tag "[ov3]", or returned untranslated when asked for
// (settings keys and object names are made from the untranslated text).
// Main thread only.
#ifndef ORVANE_OPTIONLABELS_H
#define ORVANE_OPTIONLABELS_H

#include <QString>

QString showObjectEdgesLabel(bool untranslated = false);
QString edgeFindingTitle(bool untranslated = false);
QString edgeBlendingTitle(bool untranslated = false);
QString maskOpacityLabel(bool untranslated = false);

#endif
