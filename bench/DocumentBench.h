// What the benches that drive the document code without a window share:
// the offscreen platform unless one is chosen, boxes answered on stderr,
// and a wait for the engine thread to drain.
#ifndef DOCUMENT_BENCH_H
#define DOCUMENT_BENCH_H

#include "model/DocumentHooks.h"
#include "model/StreamTypes.h"
#include "model/ZembraThread.h"
#include "dialogs/OvDialogs.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace bench {

// Before the QApplication is made.
inline void chooseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Before the QApplication is made: the settings are kept in `folder`, so
// that the user's own stay as they are.
inline void useSettingsFolder(const QTemporaryDir& folder)
{
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder.filePath(QStringLiteral("user")));
        QSettings::setPath(format, QSettings::SystemScope, folder.filePath(QStringLiteral("system")));
    }
}

// After it: a window's update and news checks stay on this machine.
inline void keepWebChecksLocal()
{
    QSettings().setValue(QStringLiteral("ProductWebRoot"), QStringLiteral("http://127.0.0.1:9/"));
    QSettings().setValue(QStringLiteral("MakerWebRoot"), QStringLiteral("http://127.0.0.1:9/"));
}

// After it: warnings go to stderr and a large image opens at the resolution
// the program proposes.
inline void answerDocumentQuestions()
{
    registerStreamTypes();
    OvDialogs::setWarningHook(
        [](const QString&, const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); });
    DocumentHooks::setResolutionQuestionHook([] { return true; });
}

inline bool idle(ZembraThread& thread)
{
    return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 3600 * 1000);
}

}  // namespace bench

#endif
