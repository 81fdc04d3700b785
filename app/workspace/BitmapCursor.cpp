#include "workspace/BitmapCursor.h"

#include <QBitmap>
#include <QCursor>

QCursor* makeBitmapCursor(int hotX, int hotY, const QString& dataPath, const QString& maskPath)
{
    return new QCursor(QBitmap(dataPath), QBitmap(maskPath), hotX, hotY);
}
