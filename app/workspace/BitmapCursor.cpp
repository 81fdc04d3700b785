/*
 * Calls initAppResources() before opening either bitmap, so that resource paths can be resolved.
 */
#include "workspace/BitmapCursor.h"

#include "resources/AppResources.h"

#include <QBitmap>
#include <QCursor>

QCursor* makeBitmapCursor(int hotX, int hotY, const QString& dataPath, const QString& maskPath)
{
    initAppResources();
    return new QCursor(QBitmap(dataPath), QBitmap(maskPath), hotX, hotY);
}
