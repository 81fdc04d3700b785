// Cursors drawn from a pair of one-bit images in the resources.
#ifndef ORVANE_BITMAPCURSOR_H
#define ORVANE_BITMAPCURSOR_H

#include <QString>

class QCursor;

// A new cursor from the data bitmap, its mask and the hot spot; the caller
// owns it. Main thread only (a GUI application must exist).
QCursor* makeBitmapCursor(int hotX, int hotY, const QString& dataPath, const QString& maskPath);

#endif
