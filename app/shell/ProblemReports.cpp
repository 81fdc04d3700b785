#include "shell/ProblemReports.h"

#include "product/AppIdentity.h"
#include "product/LogPaths.h"
#include "dialogs/ShellPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace {

const QString kEvent = QStringLiteral("Event");

}  // namespace

QString supportEmailAddress()
{
    return QStringLiteral("support@quorleytech.example");
}

void checkForProblemReports(QWidget* parent)
{
    // Only our own folder is searched, emptied and moved about: a link or a
    // folder of another user planted in its place is left alone.
    if (!ensurePrivateLogDirectory())
        return;
    QDir folder = logDirectory();
    const QStringList dumps =
        folder.entryList(QStringList{QStringLiteral("*%1").arg(QStringLiteral(".dmp"))}, QDir::Files, QDir::Unsorted);
    if (dumps.isEmpty())
        return;

    // The log folder is private to the user, so "Event" inside it is too.
    if (!folder.exists(kEvent) && !folder.mkdir(kEvent))
        return;
    QDir event(folder.filePath(kEvent));
    if (!QFileInfo(event.path()).isDir() || QFileInfo(event.path()).isSymLink())
        return;
    for (const QString& name : event.entryList(QDir::Files | QDir::Hidden | QDir::System))
        event.remove(name);

    const QString first = dumps.first();
    folder.rename(first, kEvent + QLatin1Char('/') + first);
    QString log = first;
    log.replace(QStringLiteral(".dmp"), QStringLiteral(".txt"), Qt::CaseSensitive);
    folder.rename(log, kEvent + QLatin1Char('/') + log);
    for (int i = 1; i < dumps.size(); ++i)
        folder.remove(dumps[i]);

    const QString text =
        QObject::tr("<p>%1 recently shutdown unexpectedly.<br/>Log files were saved in:</p>"
                    "<p align='center'><font color='blue'>%2</font></p>"
                    "<p>Please help improve this product by emailing these files to:</p>"
                    "<p align='center'><font color='blue'>%3</font></p><p>Thank you.</p>")
            .arg(productName(), event.canonicalPath(), supportEmailAddress());
    ShellPrompts::message(parent, QMessageBox::Information, QObject::tr("Problem Reports Detected"), text);
}
