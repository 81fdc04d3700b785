/*
 * Supplies the application's names, version, web roots and install-relative paths as strings, plus
 * two small HTML helpers. Most values are fixed; the web roots can be overridden through settings.
 */
#include "product/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#ifndef ORVANE_SOURCE_REVISION
// Used when the build does not define the macro. A definition must be a quoted string literal, as
// QStringLiteral requires one.
#define ORVANE_SOURCE_REVISION "0000000000000000000000000000000000000000"
#endif

namespace {

// Lets callers append a relative path directly, whether or not the configured root ends in a
// slash.
QString withTrailingSlash(QString root)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

}  // namespace

QString productName()
{
    return QStringLiteral("Orvane 3");
}

QString productNameNonBreaking()
{
    return productName().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

QString organisationName()
{
    return QStringLiteral("QuorleyTech");
}

QString organisationDomain()
{
    return QStringLiteral("quorleytech.example");
}

QString applicationName()
{
    return QStringLiteral("Orvane3");
}

QString makerShortName()
{
    return QStringLiteral("Quorley");
}

QString productVersion()
{
    return QStringLiteral("3.3.17");
}

QString sourceRevision()
{
    return QStringLiteral(ORVANE_SOURCE_REVISION);
}

QString makerWebRoot()
{
    // A default QSettings relies on the organisation and application names set on
    // QCoreApplication, so set those first.
    const QString root = QSettings().value(QStringLiteral("MakerWebRoot")).toString();
    return withTrailingSlash(root.isEmpty() ? QStringLiteral("https://www.quorleytech.example/") : root);
}

QString productWebRoot()
{
    const QString root = QSettings().value(QStringLiteral("ProductWebRoot")).toString();
    return withTrailingSlash(root.isEmpty() ? QStringLiteral("https://orvane.quorleytech.example/") : root);
}

QString productKey()
{
    return QStringLiteral("ov_3");
}

QString currentReleasePath()
{
    return QStringLiteral("current/");
}

QString appRelativePath(const QString& name)
{
    // An absolute name is kept; "../data" beside "/opt/app/bin" becomes "/opt/app/data".
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name));
}

QString htmlTag(const QString& tag, const QString& text)
{
    // The text is inserted unescaped, so markup in it takes effect.
    return QStringLiteral("<%1>%2</%1>").arg(tag, text);
}

QString htmlParagraph(const QString& text)
{
    return htmlTag(QStringLiteral("p"), text);
}
