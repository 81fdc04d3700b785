// Opening one small hostile image file: writes the bomb into a folder and
// opens it the way the program would, printing what the user is told. Run
// it under `/usr/bin/time -v` for the peak memory and the time.
//
// Usage: image_bomb_bench <kind> [folder]
// kind: jpeg (23000 x 23000, 9.7 KB), jpeg-short (20000 x 20000, 9.7 KB),
// svg (20000 x 20000, 9 KB), tiff8 and tiff16 (4000 x 8000, every strip
// naming one row), drop (jpeg-short dropped as a local file), project (a
// 20000 x 20000 status image in a 7 KB project).
#include "ImageBombs.h"

#include "files/ImageReceiver.h"
#include "files/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "shell/OvDialogs.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray projectBomb()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(11);
    out << ProjectFile::Magic << qint32(11) << quint16(0);
    out << quint32(QMetaType::QVariantMap) << qint8(0) << quint32(1) << QStringLiteral("statusArray_");
    out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
    const QByteArray png = imagebombs::shortPng(20000, 20000, 8);
    out.writeRawData(png.constData(), png.size());
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray("jpeg");
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QByteArray bytes;
    QString name = QStringLiteral("bomb");
    if (kind == "jpeg")
        bytes = imagebombs::shortJpeg(23000, 23000, 9700), name += ".jpg";
    else if (kind == "jpeg-short" || kind == "drop")
        bytes = imagebombs::shortJpeg(20000, 20000, 9700), name += ".jpg";
    else if (kind == "svg")
        bytes = imagebombs::svgDrawing(20000, 20000), name += ".svg";
    else if (kind == "tiff8" || kind == "tiff16")
        bytes = imagebombs::oneStripTiff(4000, 8000, kind == "tiff8" ? 8 : 16), name += ".tif";
    else if (kind == "project")
        bytes = projectBomb(), name += ".qovp";
    else
        return std::fprintf(stderr, "unknown kind %s\n", kind.constData()), 2;
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 2;
    file.close();
    std::printf("%s: %d bytes\n", qPrintable(path), int(bytes.size()));

    OvDialogs::setWarningHook([](const QString& title, const QString& text) {
        std::printf("warning: %s: %s\n", qPrintable(title), qPrintable(text));
    });
    OvDialogs::setInternalErrorHook([](const QString& context, const QString& error) {
        std::printf("internal error: %s: %s\n", qPrintable(context), qPrintable(error));
    });
    if (kind == "project") {
        QFile project(path);
        project.open(QIODevice::ReadOnly);
        std::printf("project status %d (0 is read)\n", int(ProjectFile::read(project).status));
    } else if (kind == "drop") {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        receiveDroppedImage(&event, [](const NamedImage& image) {
            std::printf("handed on %d x %d\n", image.width(), image.height());
        });
    } else {
        OvSourceImage image(path);
        std::printf("opened: %s\n", image.isValid() ? "yes" : "no");
    }
    return 0;
}
