// Opening one small hostile image file: writes the bomb into a folder and
// opens it the way the program would, printing what the user is told. Run
// it under `/usr/bin/time -v` for the peak memory and the time.
//
// Usage: image_bomb_bench [make] <kind> [folder [count]]
// kind: jpeg (23000 x 23000, 9.7 KB), jpeg-short (20000 x 20000, 9.7 KB),
// svg (20000 x 20000, 9 KB), tiff8 and tiff16 (4000 x 8000, every strip
// naming one row), drop (jpeg-short dropped as a local file), project (a
// 20000 x 20000 status image in a 7 KB project), png-text (a 50-byte PNG
// whose tEXt chunk declares 2^31 - 1 bytes), and whole files that decode:
// png-mono (1-bit, 22000 x 22000, 59 KB), jpeg-grey (flat grey, 21000 x
// 21000, 5 MB), png16-cut (16-bit RGB, 20000 x 20000, its rows cut at nine
// tenths, 2 MB), ico-text, ico-ztxt and icns-text (the png-text PNG, and
// its zTXt form, inside a 72-byte ICO or a 66-byte ICNS), ico-big (an ICO
// naming a 256 x 256 icon that holds a whole 1-bit 65535 x 65535 PNG,
// 520 KB), tga-id (a whole 640 x 480 TGA with an ID field), tiff-palette-cut
// (a 120 x 80 palette TIFF cut in half, its colour map gone), svg-text (a
// 247-byte drawing holding the png-text PNG inline), and the files that
// read past the file or cost the square of it: svg-undeclared and
// svg-undeclared-element (a drawing naming a FIFO the bench makes beside it,
// by an undeclared prefix, or after an element of one), svgz-two (a
// compressed drawing whose second gzip member names the FIFO), svg-pictures
// (three inline 19000 x 19000 PNGs), svg-uses (2,000 uses of one 8000 x 8000
// picture), ico-entries and cur-entries (65,535 entries naming one 1 MB
// member), icns-signatures (N whole PNGs in a row, N the argument after the
// folder, 100,000 unless given), tiff-short-map (a palette TIFF with 6 of
// its 768 colour map values), tga-short (a TGA with the footer, one pixel
// byte short). The FIFO tells when a reader opened it: the bench then
// prints so and closes it, and the reader goes on.
//
// The whole files, the large drawings and the icons of many entries take
// seconds (and some hundreds of megabytes) to make: `make` only writes the
// file into the folder, and a later run opens the file it finds there, so
// the measured run pays for the opening alone.
#include "ContainerImages.h"
#include "HostileImages.h"
#include "ImageBombs.h"
#include "ProjectHolding.h"

#include "files/ImageReceiver.h"
#include "formats/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "dialogs/OvDialogs.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <zlib.h>

namespace {

// Grey 8-bit, flat: the JPEG writer needs the whole image (441 MB).
QByteArray greyJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A 16-bit RGB PNG whose compressed rows (all zero) stop at nine tenths of
// the height: every row that is there decodes, the file ends early.
QByteArray cutPng16(uint32_t width, uint32_t height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    imagebombs::put32(header, width, true);
    imagebombs::put32(header, height, true);
    header.append(char(16));
    header.append(char(2));  // RGB
    header.append(QByteArray(3, '\0'));
    imagebombs::chunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const std::vector<unsigned char> row(size_t(width) * 6 + 1, 0);
    std::vector<unsigned char> packed(1 << 20);
    QByteArray data;
    for (uint32_t y = 0; y < height / 10 * 9; ++y) {
        z.next_in = const_cast<unsigned char*>(row.data());
        z.avail_in = uInt(row.size());
        while (z.avail_in > 0) {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(packed.data()), int(packed.size() - z.avail_out));
        }
    }
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_SYNC_FLUSH);
    data.append(reinterpret_cast<const char*>(packed.data()), int(packed.size() - z.avail_out));
    deflateEnd(&z);
    imagebombs::chunk(out, "IDAT", data);
    imagebombs::chunk(out, "IEND", QByteArray());
    return out;
}

QByteArray projectBomb()
{
    return projectholding::projectHolding(imagebombs::shortPng(20000, 20000, 8));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool makeOnly = argc > 1 && QByteArray(argv[1]) == "make";
    const int first = makeOnly ? 2 : 1;
    const QByteArray kind = argc > first ? QByteArray(argv[first]) : QByteArray("jpeg");
    QTemporaryDir temp;
    const QString folder = argc > first + 1 ? QString::fromLocal8Bit(argv[first + 1]) : temp.path();
    const int count = argc > first + 2 ? std::atoi(argv[first + 2]) : 0;
    const QString fifo = QDir(folder).filePath(QStringLiteral("fifo"));
    const bool namesFifo = kind == "svg-undeclared" || kind == "svg-undeclared-element" || kind == "svgz-two";
    QByteArray bytes;
    QString name = QStringLiteral("bomb");
    const QString wholeName = QStringLiteral("whole-%1%2").arg(QString::fromLatin1(kind)).arg(count > 0 ? QString::number(count) : QString());
    const bool drawing = kind == "svg-pictures" || kind == "svg-uses";
    const QString wholeFile =
        wholeName + (kind == "jpeg-grey"        ? ".jpg"
                     : kind == "ico-big" || kind == "ico-entries" ? ".ico"
                     : kind == "cur-entries"     ? ".cur"
                     : kind == "icns-signatures" ? ".icns"
                     : drawing                   ? ".svg"
                                                 : ".png");
    const bool whole = kind == "png-mono" || kind == "jpeg-grey" || kind == "png16-cut" || kind == "ico-big" || drawing ||
                       kind == "ico-entries" || kind == "cur-entries" || kind == "icns-signatures";
    if (whole && !makeOnly && QFile::exists(QDir(folder).filePath(wholeFile)))
        name = wholeFile;
    else if (kind == "png-mono")
        bytes = imagebombs::monoPng(22000, 22000), name = wholeFile;
    else if (kind == "jpeg-grey")
        bytes = greyJpeg(21000, 21000), name = wholeFile;
    else if (kind == "png16-cut")
        bytes = cutPng16(20000, 20000), name = wholeFile;
    else if (kind == "ico-big")
        bytes = containerimages::icoHolding(hostileimages::streamedMonoPng(65535, 65535)), name = wholeFile;
    else if (kind == "ico-text" || kind == "ico-ztxt")
        bytes = containerimages::icoHolding(imagebombs::textChunkPng(kind == "ico-text" ? "tEXt" : "zTXt")),
        name += ".ico";
    else if (kind == "svg-text")
        bytes = hostileimages::drawingHolding(hostileimages::textChunkPng()), name += ".svg";
    else if (kind == "icns-text")
        bytes = containerimages::icnsHolding(imagebombs::textChunkPng("tEXt")), name += ".icns";
    else if (kind == "tga-id") {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(qRgb(200, 120, 40));
        bytes = containerimages::tga(image, "orvane", false), name += ".tga";
    } else if (kind == "tiff-palette-cut") {
        const QByteArray whole = containerimages::paletteTiff(120, 80);
        bytes = whole.left(whole.size() / 2), name += ".tif";
    } else if (kind == "svg-undeclared")
        bytes = hostileimages::drawingNamingUndeclared(fifo), name += ".svg";
    else if (kind == "svg-undeclared-element")
        bytes = hostileimages::drawingNamingAfterUndeclaredElement(fifo), name += ".svg";
    else if (kind == "svgz-two")
        bytes = hostileimages::twoMemberSvgz(fifo), name += ".svgz";
    else if (kind == "svg-pictures")
        bytes = hostileimages::drawingOfLargePictures(3, 19000), name = wholeFile;
    else if (kind == "svg-uses")
        bytes = hostileimages::drawingOfUses(2000, 8000), name = wholeFile;
    else if (kind == "ico-entries" || kind == "cur-entries")
        bytes = hostileimages::iconOfManyEntries(65535, 1 << 20, kind == "cur-entries"), name = wholeFile;
    else if (kind == "icns-signatures")
        bytes = hostileimages::icnsOfPngSignatures(count > 0 ? count : 100000), name = wholeFile;
    else if (kind == "tiff-short-map")
        bytes = hostileimages::paletteTiffShortMap(6), name += ".tif";
    else if (kind == "tga-short")
        bytes = hostileimages::tgaShortWithFooter(1), name += ".tga";
    else if (kind == "png-text")
        bytes = imagebombs::textChunkPng("tEXt"), name += ".png";
    else if (kind == "jpeg")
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
    if (!bytes.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    std::printf("%s: %lld bytes\n", qPrintable(path), QFileInfo(path).size());
    if (makeOnly)
        return 0;

    std::unique_ptr<hostileimages::FifoWatch> fifoWatch;
    if (namesFifo) {
        QFile::remove(fifo);
        hostileimages::makeFifo(fifo);
        fifoWatch.reset(new hostileimages::FifoWatch(fifo));
    }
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
        // As the window takes it: handed on undecoded, then decoded as its
        // load's worker decodes it.
        receiveDroppedImage(&event, [](const DroppedImages& images) {
            std::printf("handed on %d item(s)\n", int(images.items.size()));
            const DroppedImages::Winner winner = images.decodeLargest();
            std::printf("decoded: %s\n", winner.kind == DroppedImages::Winner::DecodedItem ? "yes" : "no");
        });
    } else {
        OvSourceImage image(path);
        std::printf("opened: %s", image.isValid() ? "yes" : "no");
        if (image.isValid())
            std::printf(", %d x %d", image.fullImage().width(), image.fullImage().height());
        std::printf("\n");
    }
    if (fifoWatch)
        std::printf("the FIFO named inside was %s\n", fifoWatch->opened() ? "opened for reading" : "not opened");
    return 0;
}
