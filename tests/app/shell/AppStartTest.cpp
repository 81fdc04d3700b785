// The application object's start-up: names, identifiers, the new-installation
// reset, the log lines and the message handler.
#include "ShellFixture.h"

#include "shell/OvApp.h"
#include "shell/OvAppStyle.h"

#include <QApplication>

#include <memory>

namespace app_start_test {

namespace {

// Starts the application object with a made-up command line and checks what the start leaves in
// the global Qt state, the settings and the log. Each test calls startApp, which fills the
// fixture's argument array and runs init, then reads QApplication, QSettings or the logger. Tests
// that need a second start or the state after exit release the first object before going on, so
// what carries over has to come from the stored settings. Settings a start should react to have to
// be written before startApp is called.
class AppStartTest : public ShellFixture {
protected:
    std::unique_ptr<OvApp> startApp(const char* file = nullptr)
    {
        auto app = std::make_unique<OvApp>(StartNormal);
        static char name[] = "orvane3";
        // Static because argv_[1] points into this string after the function has returned. Each
        // call overwrites the text, so the pointer is good for the latest start.
        static std::string fileArgument;
        fileArgument = file ? file : "";
        argv_[0] = name;
        argv_[1] = fileArgument.data();
        // Without a file the count stays 1, so the empty string placed in argv_[1] is not counted
        // as an argument.
        argc_ = file ? 2 : 1;
        app->init(argc_, argv_);
        return app;
    }

    int argc_ = 1;
    char* argv_[3] = {nullptr, nullptr, nullptr};
};

TEST_F(AppStartTest, LogsIdentifiersVersionAndRoutesWarnings)
{
    auto app = startApp("photo.jpg");
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("QuorleyTech"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Orvane3"));
    EXPECT_EQ(app->startFile(), QStringLiteral("photo.jpg"));
    qWarning("a warning for the log");
    qDebug("a debug line that stays out");
    const QString log = logText(app->logger());
    EXPECT_TRUE(log.contains(QStringLiteral("MID: {"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ID: N/A")));
    EXPECT_TRUE(log.contains(QStringLiteral("Version: 3.3.17 (") + sourceRevision() + QStringLiteral(")")));
    EXPECT_TRUE(log.contains(QStringLiteral("a warning for the log")));
    EXPECT_FALSE(log.contains(QStringLiteral("a debug line")));
    // The machine identifier is created once, machine-wide, and kept.
    QSettings machine(QSettings::SystemScope, organisationName(), QString());
    const QString mid = machine.value(QStringLiteral("MID")).toString();
    EXPECT_EQ(mid, OvApp::machineId());
    // The first object goes before the second is made. The same identifier afterwards shows that
    // the second start read the stored one instead of making another.
    app.reset();
    auto again = startApp();
    EXPECT_EQ(OvApp::machineId(), mid);
}

TEST_F(AppStartTest, StyleWrapsTheNativeOneAndPanelsUseASmallerFont)
{
    // Read before the start, because afterwards QApplication::style() returns the wrapper.
    QStyle* native = QApplication::style();
    auto app = startApp();
    auto* style = qobject_cast<OvAppStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle(), native);
    for (const char* className : {"GmSubWindow", "QToolBar"})
        EXPECT_EQ(QApplication::font(className).pointSize(), QApplication::font().pointSize() - 1) << className;
    // The native style outlives the program object and is the toolkit's again.
    app.reset();
    EXPECT_EQ(QApplication::style(), native);
}

TEST_F(AppStartTest, NewInstallationDropsTheSavedLayoutOnce)
{
    QSettings machine(QSettings::SystemScope, organisationName(), applicationName());
    // The machine says install-2 while the user settings below say install-1. This mismatch is
    // what makes the start count as a new installation.
    machine.setValue(QStringLiteral("ID"), QStringLiteral("install-2"));
    machine.sync();
    {
        QSettings user(QSettings::UserScope, organisationName(), applicationName());
        user.setValue(QStringLiteral("ID"), QStringLiteral("install-1"));
        user.setValue(QStringLiteral("UI/Geometry"), QByteArray("g"));
        user.setValue(QStringLiteral("PersistVersion"), 2);
        user.setValue(QStringLiteral("FileHandling/LastImageDir"), QStringLiteral("/photos"));
    }
    auto app = startApp();
    app.reset();
    {
        QSettings user(QSettings::UserScope, organisationName(), applicationName());
        EXPECT_EQ(user.value(QStringLiteral("ID")).toString(), QStringLiteral("install-2"));
        EXPECT_FALSE(user.contains(QStringLiteral("UI/Geometry")));
        EXPECT_FALSE(user.contains(QStringLiteral("PersistVersion")));
        EXPECT_EQ(user.value(QStringLiteral("FileHandling/LastImageDir")).toString(), QStringLiteral("/photos"));
        // Both identifiers are install-2 by now, so the second start has to leave this new layout
        // alone.
        user.setValue(QStringLiteral("UI/Geometry"), QByteArray("g2"));
    }
    auto second = startApp();
    QSettings user(QSettings::UserScope, organisationName(), applicationName());
    EXPECT_EQ(user.value(QStringLiteral("UI/Geometry")).toByteArray(), QByteArray("g2"));
}

TEST_F(AppStartTest, MachineIdFallsBackToTheUserWhenMachineSettingsAreReadOnly)
{
    // A machine-settings "folder" below a plain file can never be written.
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // setPath affects only QSettings objects created later, so it has to come before the start.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path(QStringLiteral("blocker/system")));
    auto app = startApp();
    QSettings user(QSettings::UserScope, organisationName(), QString());
    EXPECT_TRUE(user.value(QStringLiteral("MID")).toString().startsWith(QLatin1Char('{')));
    EXPECT_EQ(OvApp::machineId(), user.value(QStringLiteral("MID")).toString());
}

}  // namespace

}  // namespace app_start_test
