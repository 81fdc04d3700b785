#include "files/RegularFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool RegularFileCheck::isOtherThanAFile(const QString& path)
{
    // stat(), never open(): the kind is known without waiting on a pipe.
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

QString RegularFileCheck::refusalText(const QString& path)
{
    return QCoreApplication::translate("FileHandler",
                                       "Could not open %1\n\nIt is not a file: a folder, pipe, socket or device "
                                       "cannot be opened.",
                                       "[ov3]")
        .arg(QDir::toNativeSeparators(path));
}
