// Points the settings store at a fresh temporary folder for one test, so no
// test reads or writes the user's real settings or another test's.
#ifndef ORVANE_SETTINGSSANDBOX_H
#define ORVANE_SETTINGSSANDBOX_H

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

class SettingsSandbox {
public:
    SettingsSandbox()
    {
        QCoreApplication::setOrganizationName("QuorleyTech");
        QCoreApplication::setApplicationName("Orvane3");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, dir_.filePath("user"));
            QSettings::setPath(format, QSettings::SystemScope, dir_.filePath("system"));
        }
    }
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

#endif
