#include "files/RegularFileCheck.h"

#include "formats/ImageFileBytes.h"

#include <QFileInfo>

bool RegularFileCheck::isOtherThanAFile(const QString& path)
{
    // stat(), never open(): the kind is known without waiting on a pipe.
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

QString RegularFileCheck::refusalText(const QString& path)
{
    return ImageFileBytes::notAFileText(path);
}
