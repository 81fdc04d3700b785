/*
 * Turns a help folder and a language into a base address, and hands addresses to the desktop's
 * browser. open() turns away a missing local page, then takes one route: the hook if set, else an
 * opener program run as a child process, else QDesktopServices. The child's outcome arrives later
 * through its signals, so its failure is shown after open() has returned true. The setters and
 * open() share function-local statics, made at first use.
 */
#include "shell/HelpPages.h"

#include "dialogs/ShellPrompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kEnglish = QStringLiteral("en");

HelpPages::OpenUrlHook& openUrlHook()
{
    static HelpPages::OpenUrlHook hook;
    return hook;
}

QString& openerProgram()
{
    static QString program;
    return program;
}

// Owns the openers still running. It is never deleted: an opener still
// running when the program ends must not be killed, since without a desktop
// of its own xdg-open waits for the browser it started.
QObject* runningOpeners()
{
    static QObject* const holder = new QObject;
    return holder;
}

// Empty means there is no program to run, and open() then falls back to QDesktopServices;
// findExecutable also gives an empty string when xdg-open is not found.
QString desktopOpener()
{
    if (!openerProgram().isEmpty())
        return openerProgram();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#else
    return QString();
#endif
}

void sayNoBrowser(QWidget* parent, const QUrl& url)
{
    ShellPrompts::message(parent, QMessageBox::Warning, HelpPages::tr("Help", "[ov3]"),
                          HelpPages::tr("<p>No web browser could be started to show:</p><p>%1</p><p>Open this "
                                        "address in a browser yourself, or set up a default browser for your "
                                        "desktop.</p>",
                                        "[ov3]")
                              .arg(url.toDisplayString().toHtmlEscaped()));
}

// QDesktopServices starts xdg-open detached and reports only that it
// started; xdg-open finds no browser by itself and says so on its error
// output alone. Its exit status tells.
void runOpener(const QString& program, QWidget* parent, const QUrl& url)
{
    auto* process = new QProcess(runningOpeners());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The widget may be destroyed while the opener still runs; the guarded pointer is then null
    // and the box appears without a parent.
    const QPointer<QWidget> boxParent(parent);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, boxParent, url](QProcess::ProcessError error) {
        // After a crash finished() follows as well, so only a failed start, which has no
        // finished(), is handled here; otherwise the user would see two boxes.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        sayNoBrowser(boxParent, url);
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, boxParent, url](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             sayNoBrowser(boxParent, url);
                     });
    // The address is passed as one argument with no shell between, so an & in it stays intact.
    process->start(program, {url.toString(QUrl::FullyEncoded)});
}

}  // namespace

QString HelpPages::rootFor(const QString& folder, const QString& language)
{
    // A translation may arrive before its manual: read the English one then.
    QString chosen = language;
    if (chosen != kEnglish && !QFileInfo::exists(QDir(folder).filePath(chosen + QStringLiteral("/index.htm"))))
        chosen = kEnglish;
    // With "de" but no de/index.htm, a folder given as Help/ ends in Help/en: its own slash is
    // stripped before one is added.
    return QUrl::fromLocalFile(folder).toString(QUrl::StripTrailingSlash) + QLatin1Char('/') + chosen;
}

bool HelpPages::open(QWidget* parent, const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString page = url.toLocalFile();
        if (!QFileInfo(page).isFile()) {
            ShellPrompts::message(parent, QMessageBox::Warning, tr("Help", "[ov3]"),
                                  tr("<p>The help page cannot be found:</p><p>%1</p><p>The manual is installed in "
                                     "the folder \"Help\" beside the program; reinstalling the program brings it "
                                     "back.</p>",
                                     "[ov3]")
                                      .arg(QDir::toNativeSeparators(page).toHtmlEscaped()));
            return false;
        }
    }
    if (openUrlHook()) {
        // A hook that returns false leads straight to the warning; the real opener is not tried
        // after it.
        if (openUrlHook()(url))
            return true;
    } else if (const QString opener = desktopOpener(); !opener.isEmpty()) {
        runOpener(opener, parent, url);
        return true;
    } else if (QDesktopServices::openUrl(url)) {
        return true;
    }
    sayNoBrowser(parent, url);
    return false;
}

void HelpPages::setOpenUrlHook(OpenUrlHook hook)
{
    openUrlHook() = std::move(hook);
}

void HelpPages::setOpenerProgram(const QString& program)
{
    openerProgram() = program;
}

int HelpPages::openersRunning()
{
    // A finished opener is still counted until the event loop carries out its deleteLater().
    return runningOpeners()->findChildren<QProcess*>().size();
}
