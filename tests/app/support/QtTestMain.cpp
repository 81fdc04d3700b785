// Test entry for the application's areas: a QApplication on the offscreen
// platform, settings in test mode and temporary files (logs included) in a
// private folder removed at exit. ctest runs every case as a process of its
// own, many at once: settings live in that private folder too, so one case
// clearing or setting a key never reaches a case running beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    if (temp.isValid()) {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, temp.filePath(QStringLiteral("settings/user")));
            QSettings::setPath(format, QSettings::SystemScope, temp.filePath(QStringLiteral("settings/system")));
        }
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
