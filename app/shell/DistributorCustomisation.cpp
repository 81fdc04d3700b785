/*
 * Reads the reseller's branding from the program's folder and answers the shell's questions about
 * it. A load fills a scratch copy from the XML while a small reader gathers problems as text; the
 * copy is handed out only when that text stays empty. The accessors and page addresses below all
 * draw on one record held in a function-local static, so the first of them to be called triggers
 * the read.
 */
#include "shell/DistributorCustomisation.h"

#include "product/AppIdentity.h"
#include "product/AppLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>

namespace {

// Collects one line per problem while the file is read.
class Reader {
public:
    // Doubles as the verdict: load() accepts the file only while this is empty.
    QString errors;

    QDomElement child(const QDomElement& parent, const QString& tag)
    {
        const QDomElement element = parent.firstChildElement(tag);
        if (element.isNull())
            errors += QStringLiteral("Error: Could not find element '%1', child of '%2'\n").arg(tag, parent.tagName());
        return element;
    }

    QString attribute(const QDomElement& element, const QString& name)
    {
        // A null element was already reported by child(), so a missing tag gives one error line,
        // not two.
        if (element.isNull())
            return QString();
        const QString value = element.attribute(name, QString());
        if (value.isNull())
            errors += QStringLiteral("Error: Expected attribute '%1' to be defined for tag '%2'\n")
                          .arg(name, element.tagName());
        return value;
    }

    // A value such as "yes" gives false plus an error line, and that line makes load() drop the
    // whole record, so the false is not used.
    bool flag(const QDomElement& root, const QString& tag)
    {
        const QDomElement element = child(root, tag);
        const QString value = attribute(element, QStringLiteral("enabled"));
        if (value.isNull())
            return false;
        if (value == QLatin1String("1"))
            return true;
        if (value != QLatin1String("0"))
            errors += QStringLiteral("Error: Invalid value '%1' for attribute '%2' of element '%3'\n")
                          .arg(value, QStringLiteral("enabled"), tag);
        return false;
    }
};

}  // namespace

DistributorCustomisation DistributorCustomisation::load(const QString& folder)
{
    DistributorCustomisation record;
    const QDir dir(folder);
    // Loaded before the XML is touched, so the logo survives a missing or rejected
    // distributor.xml.
    record.logo.load(dir.filePath(QStringLiteral("distributor.png")));

    const QString path = QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("distributor.xml")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;

    Reader reader;
    // Parsing fills this copy; "record" keeps the defaults and the logo for the error return.
    DistributorCustomisation read = record;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column)) {
        // The parser's message goes in last, so a "%1" inside it is not taken for a placeholder.
        reader.errors += QStringLiteral("Error: line %1, col %2: %3\n").arg(line).arg(column).arg(message);
    } else {
        const QDomElement root = document.documentElement();
        read.distributorId = reader.attribute(root, QStringLiteral("id"));
        read.homePage = reader.flag(root, QStringLiteral("HomePage"));
        read.latestNews = reader.flag(root, QStringLiteral("LatestNews"));
        read.checkForUpdates = reader.flag(root, QStringLiteral("CheckForUpdates"));
        read.tutorials = reader.flag(root, QStringLiteral("Tutorials"));
        read.aboutText = root.firstChildElement(QStringLiteral("AboutBoxText")).text();
        read.supportAddress =
            reader.attribute(reader.child(root, QStringLiteral("Email")), QStringLiteral("support"));
    }
    if (reader.errors.isEmpty())
        return read;
    appLog() << "ERRORS found in" << path << "\n" << reader.errors;
    appLogEndl();
    return record;
}

namespace {

DistributorCustomisation& processRecord()
{
    // Needs the application object to exist at the first call, for the folder's path.
    static DistributorCustomisation record = DistributorCustomisation::load(QCoreApplication::applicationDirPath());
    return record;
}

}  // namespace

const DistributorCustomisation& distributorCustomisation()
{
    return processRecord();
}

void setDistributorCustomisation(const DistributorCustomisation& record)
{
    // Assigns into the same object, so references handed out earlier see the new values.
    processRecord() = record;
}

QString distributorId()
{
    return distributorCustomisation().distributorId;
}

QString distributorAboutText()
{
    return distributorCustomisation().aboutText;
}

QPixmap distributorLogo()
{
    return QPixmap::fromImage(distributorCustomisation().logo);
}

QString distributorSiteUrl()
{
    const QString id = distributorId();
    if (id.isEmpty())
        return productWebRoot();
    // An id of "acme" gives the web root followed by "distributors/acme/"; no slash is put between
    // them.
    return QStringLiteral("%1distributors/%2/").arg(productWebRoot(), id);
}

QString sitePageUrl(const QString& page)
{
    // Without this, an empty page would yield the bare site address.
    if (page.isEmpty())
        return QString();
    return distributorSiteUrl() + page;
}

QString tutorialsPageUrl()
{
    // The path goes through translation, so a language can name its own page.
    return sitePageUrl(QCoreApplication::translate("Product", "en/ov_tutorials.html", "[ov3]"));
}

QString newsPageUrl()
{
    return sitePageUrl(QCoreApplication::translate("Product", "en/news/ov_3_latest_news.html", "[ov3]"));
}
