// Where tests save the screenshots they take: a "screenshots" folder beside
// the test program in the build tree, made on first use.
#ifndef ORVANE_SCREENSHOTS_H
#define ORVANE_SCREENSHOTS_H

#include <QCoreApplication>
#include <QDir>
#include <QString>

inline QString screenshotPath(const QString& fileName)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

#endif
