#include "files/HostLink.h"

#include "product/AppIdentity.h"
#include "product/AppLogger.h"
#include "dialogs/OvDialogs.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <memory>
#include <stdexcept>

namespace {

// A control file holds a handful of elements: these bounds are far above
// any real one, and keep a crafted file (deep nesting costs the DOM parser
// quadratic time) from blocking the start.
constexpr qint64 kMaxControlFileBytes = qint64(1) << 20;
constexpr int kMaxElementDepth = 64;

[[noreturn]] void refuse(const QString& why, const QString& path)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(why, path).toUtf8().toStdString());
}

// Nesting deeper than kMaxElementDepth, found in one linear pass. A document
// that does not parse is left to the real parse to report.
bool nestedTooDeep(const QByteArray& text)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxElementDepth)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

// A src must name a file in the control file's folder or below it.
bool staysInFolder(const QString& src)
{
    if (src.isEmpty())
        return true;
    if (QDir::isAbsolutePath(src))
        return false;
    const QString cleaned = QDir::cleanPath(src);
    return cleaned != QLatin1String("..") && !cleaned.startsWith(QLatin1String("../"));
}

// Links a path may pass through before it counts as a loop.
constexpr int kMaxLinkHops = 40;

// Where `path` leads once every link is followed: the canonical path of what
// exists, and for what does not exist yet (an output file, or a link that
// points at nothing), the resolved folder it would be made in and the rest of
// the path. A dangling link is followed as a save through QSaveFile would
// follow it. Empty when the links loop.
QString resolvedPath(const QString& path, int hops = 0)
{
    if (hops > kMaxLinkHops)
        return QString();
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    if (info.isSymLink())
        return resolvedPath(info.symLinkTarget(), hops + 1);
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath())
        return parent;
    const QString folder = resolvedPath(parent, hops + 1);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

std::unique_ptr<HostLink>& currentLink()
{
    static std::unique_ptr<HostLink> link;
    return link;
}

QString& inputPath()
{
    static QString path;
    return path;
}

QString& outputPath()
{
    static QString path;
    return path;
}

QString& pathsFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

HostLink::HostLink(const QString& path) : path_(path), document_(QStringLiteral("HostLink"))
{
}

bool HostLink::readControlFile()
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QCoreApplication::translate("HostLink", "Unable to open XML control file: %1").arg(path_).toUtf8().toStdString());
    const QByteArray text = file.read(kMaxControlFileBytes + 1);
    if (text.size() > kMaxControlFileBytes)
        refuse(QCoreApplication::translate("HostLink", "XML control file too large"), path_);
    if (nestedTooDeep(text))
        refuse(QCoreApplication::translate("HostLink", "XML control file nested too deeply"), path_);
    // The stream reader bounds entity expansion, so a crafted DOCTYPE cannot
    // blow up.
    QXmlStreamReader reader(text);
    QDomDocument parsed(QStringLiteral("HostLink"));
    if (!parsed.setContent(&reader, false))
        return false;
    document_ = parsed;
    buildIndex();
    // The program writes the output file: never outside this folder, also
    // not through a link inside it.
    const QString folder = QFileInfo(path_).absoluteDir().canonicalPath();
    for (const char* id : {"imageIn", "imageOut"}) {
        const QString src = attribute(id, QStringLiteral("src"));
        if (!staysInFolder(src) || (!src.isEmpty() && !resolvesInFolder(resolvedSource(id), folder)))
            refuse(QCoreApplication::translate("HostLink", "XML control file names a path outside its folder"), src);
    }
    inputPath() = resolvedSource(QStringLiteral("imageIn"));
    outputPath() = resolvedSource(QStringLiteral("imageOut"));
    pathsFolder() = folder;
    config_ = element(QStringLiteral("config")).text();
    return true;
}

void HostLink::buildIndex()
{
    index_.clear();
    // Depth first in document order through elements only; a later id wins.
    QDomElement node = document_.documentElement();
    QList<QDomElement> stack;
    if (!node.isNull())
        stack.append(node);
    while (!stack.isEmpty()) {
        const QDomElement e = stack.takeLast();
        if (e.hasAttribute(QStringLiteral("id")))
            index_.insert(e.attribute(QStringLiteral("id")), e);
        QList<QDomElement> children;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            children.append(c);
        for (int i = children.size() - 1; i >= 0; --i)
            stack.append(children.at(i));
    }
}

QDomElement HostLink::element(const QString& id) const
{
    return index_.value(id);
}

QString HostLink::attribute(const QString& id, const QString& name) const
{
    return element(id).attribute(name);
}

QString HostLink::resolvedSource(const QString& id) const
{
    const QString folder = QFileInfo(path_).absolutePath();
    const QString src = attribute(id, QStringLiteral("src"));
    if (src.isEmpty())
        return folder + QLatin1Char('/');
    return QDir::cleanPath(QDir(folder).filePath(src));
}

HostLink* currentHostLink()
{
    return currentLink().get();
}

void setCurrentHostLink(HostLink* link)
{
    currentLink().reset(link);
}

bool openControlFile(const QString& path)
{
    auto* link = new HostLink(path);
    setCurrentHostLink(link);
    QString failure;
    try {
        if (link->readControlFile())
            return true;
        failure = QCoreApplication::translate("HostLink", "Malformed XML control file: %1").arg(path);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    appLog() << failure;
    appLogEndl();
    OvDialogs::warning(productName(), failure);
    return false;
}

bool resolvesInFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString resolved = resolvedPath(path);
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return resolved == folder || resolved.startsWith(inside);
}

QString controlFileFolder()
{
    return pathsFolder();
}

QString controlFileInputPath()
{
    return inputPath();
}

QString controlFileOutputPath()
{
    return outputPath();
}
