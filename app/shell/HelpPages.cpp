#include "shell/HelpPages.h"

#include "shell/ShellPrompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kEnglish = QStringLiteral("en");

HelpPages::OpenUrlHook& openUrlHook()
{
    static HelpPages::OpenUrlHook hook;
    return hook;
}

}  // namespace

QString HelpPages::rootFor(const QString& folder, const QString& language)
{
    // A translation may arrive before its manual: read the English one then.
    QString chosen = language;
    if (chosen != kEnglish && !QFileInfo::exists(QDir(folder).filePath(chosen + QStringLiteral("/index.htm"))))
        chosen = kEnglish;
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
    const bool started = openUrlHook() ? openUrlHook()(url) : QDesktopServices::openUrl(url);
    if (!started) {
        ShellPrompts::message(parent, QMessageBox::Warning, tr("Help", "[ov3]"),
                              tr("<p>No web browser could be started to show:</p><p>%1</p><p>Open this address in "
                                 "a browser yourself, or set up a default browser for your desktop.</p>",
                                 "[ov3]")
                                  .arg(url.toDisplayString().toHtmlEscaped()));
    }
    return started;
}

void HelpPages::setOpenUrlHook(OpenUrlHook hook)
{
    openUrlHook() = std::move(hook);
}
