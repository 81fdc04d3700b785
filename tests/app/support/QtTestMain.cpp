// Test entry for the application's areas: a QApplication on the offscreen
// platform, settings in test mode and temporary files (logs included) in a
// private folder removed at exit. ctest runs every case as a process of its
// own, many at once: settings live in that private folder too, so one case
// clearing or setting a key never reaches a case running beside it.
// Run whole in one process, each case gets a settings folder of its own as
// well, so a value one case persists (a tool's option) never reaches the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class FreshSettingsPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshSettingsPerTest(const QString& root) : root_(root) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        useSettingsIn(root_ + QStringLiteral("/settings/") + QString::number(count_++));
    }

    static void useSettingsIn(const QString& folder)
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, folder + QStringLiteral("/user"));
            QSettings::setPath(format, QSettings::SystemScope, folder + QStringLiteral("/system"));
        }
    }

private:
    QString root_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    if (temp.isValid()) {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        FreshSettingsPerTest::useSettingsIn(temp.filePath(QStringLiteral("settings")));
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (temp.isValid())
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest(temp.path()));
    return RUN_ALL_TESTS();
}
