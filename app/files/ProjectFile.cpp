#include "files/ProjectFile.h"

#include "files/ProjectStreamCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QSaveFile>

bool ProjectFile::isReadableVersion(qint32 version)
{
    return version >= 8 && version <= 11;
}

QString ProjectFile::extension()
{
    return QStringLiteral("qovp");
}

QString ProjectFile::description()
{
    return QCoreApplication::translate("QObject", "Orvane Project", "[ov3]Description of .qovp (project) files");
}

QString ProjectFile::dialogFilter()
{
    return QStringLiteral("%1 (*.%2)").arg(description(), extension());
}

bool ProjectFile::write(QIODevice& device, quint16 checkValue, const QVariant& document)
{
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out << Magic << Version << checkValue;
    out << document;
    return out.status() == QDataStream::Ok;
}

bool ProjectFile::save(const QString& path, quint16 checkValue, const QVariant& document, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The stream is built and read back in memory first: a value the toolkit
    // cannot stream leaves the stream's status untouched, and such a file
    // must never replace a good one.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!write(buffer, checkValue, document))
            return fail(QCoreApplication::translate("ProjectFile", "The project could not be written."));
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (read(buffer).status != Ok)
            return fail(QCoreApplication::translate("ProjectFile", "The project could not be written."));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // commit() alone takes a short write (a full disk) for success: flush
    // first and compare what reached the file.
    if (!file.flush() || file.size() != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

ProjectFile::Contents ProjectFile::read(QIODevice& device)
{
    Contents contents;
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    qint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != Magic) {
        contents.status = NotAProject;
        return contents;
    }
    in >> contents.version;
    if (in.status() != QDataStream::Ok) {
        contents.status = Damaged;
        return contents;
    }
    if (!isReadableVersion(contents.version)) {
        contents.status = UnsupportedVersion;
        return contents;
    }
    in >> contents.checkValue;
    // The tree is walked first: only a sound one reaches the toolkit.
    const QByteArray bytes = device.readAll();
    if (in.status() != QDataStream::Ok || !ProjectStreamCheck::isSound(bytes, 0)) {
        contents.status = Damaged;
        return contents;
    }
    QBuffer tree;
    tree.setData(bytes);
    tree.open(QIODevice::ReadOnly);
    QDataStream treeIn(&tree);
    treeIn.setVersion(StreamVersion);
    QVariant document;
    try {
        treeIn >> document;
    } catch (...) {
        // A damaged count can make a container reserve more than memory
        // allows; the toolkit then throws. The file is damaged, nothing more.
        contents.status = Damaged;
        return contents;
    }
    // Anything after the tree means a length inside it was damaged.
    if (treeIn.status() != QDataStream::Ok || !tree.atEnd() || document.userType() != QMetaType::QVariantMap) {
        contents.status = Damaged;
        return contents;
    }
    contents.document = document;
    contents.status = Ok;
    return contents;
}
