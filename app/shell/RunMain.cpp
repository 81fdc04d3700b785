#include "shell/RunMain.h"

#include "platform/CrashGuard.h"
#include "shell/AboutBox.h"
#include "product/AppIdentity.h"
#include "product/LogPaths.h"
#include "shell/OvAppStandAlone.h"

#include <QFile>

#include <cstring>
#include <new>

int guardedMain(int& argc, char** argv)
{
    // The report shares its base name with the run's log (the start time is
    // fixed here), and the folder is made now so a fault at any time can write.
    // A folder planted by someone else (a link, another owner) gets no
    // report: the guard then only prints its message.
    const QByteArray report = ensurePrivateLogDirectory() ? QFile::encodeName(dumpFilePath()) : QByteArray();
    const QByteArray message =
        QStringLiteral("Sorry - %1 has encountered a problem and is exiting.").arg(productName()).toUtf8();
    platform::installCrashGuard(report.constData(), message.constData());
    return runMain(argc, argv);
}

int runMain(int& argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--about") == 0) {
        AboutBox::runStandalone();
        return 0;
    }
    const StartMode mode = selectStartMode(argc, argv);
    try {
        OvAppStandAlone app(mode);
        app.init(argc, argv);
        const int result = app.run();
        // The cut-out goes back here, not in the destructor, so that a write
        // that fails (a result memory resized during the run) is the run's
        // failure and never reported as Apply.
        if (!app.writeResultBack())
            return 12;
        return mode == StartPluginMapped ? app.handOffStatus() : result;
    } catch (const std::bad_alloc&) {
        return 11;
    } catch (...) {
        return 12;
    }
}
