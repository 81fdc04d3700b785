// Writes the fuzz targets' seed files into <folder>/drawing, icon, tga and
// tiff: the hostile files of the tests at small sizes, and sound ones.
#include "ContainerImages.h"
#include "EncodedImage.h"
#include "HostileImages.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

using namespace hostileimages;

// Builds the whole table of seeds in memory first and only then writes it out, so a run that stops
// early leaves just the files that come before the failing one in the table.
int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plug-in as it is
    // constructed; without it the program would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("seeds"));
    // mkpath also succeeds on a folder that exists, so the seeds can be written again over an
    // earlier set.
    for (const char* folder : {"drawing", "icon", "tga", "tiff"})
        root.mkpath(QString::fromLatin1(folder));
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(qRgba(40, 160, 90, 200));
    const QByteArray png = encodedImage(picture, "PNG");
    const QByteArray jpeg = encodedImage(picture, "JPEG");
    // The watch in FuzzSupport.cpp takes this path for an outside file, as it neither contains
    // "font" nor starts with /usr/lib: a toolkit that opened it while decoding would end the run
    // with a finding.
    const QString path = QStringLiteral("/tmp/outside");
    // The icon seeds carry one byte ahead of the image, which Fuzz_icon.cpp strips and takes
    // modulo 3 to pick the reader: 0 gives ico, 1 cur, 2 icns. A new icon seed needs it too, or
    // its own first byte would be lost to that choice.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"drawing/sound.svg", drawingHolding(png)},
        {"drawing/jpeg.svg", drawingHolding(jpeg).replace("image/png", "image/jpeg")},
        {"drawing/text-chunk.svg", drawingHolding(textChunkPng())},
        {"drawing/undeclared.svg", drawingNamingUndeclared(path)},
        {"drawing/after-element.svg", drawingNamingAfterUndeclaredElement(path)},
        {"drawing/two-members.svgz", twoMemberSvgz(path)},
        {"drawing/sound.svgz", gzipMember(drawingHolding(png))},
        {"drawing/pictures.svg", drawingOfLargePictures(2, 300)},
        {"drawing/uses.svg", drawingOfUses(20, 50)},
        {"drawing/shapes.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"30\" "
         "height=\"20\"><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
         "<style>rect { fill: url(#g) }</style></defs><g transform=\"scale(2)\"><rect width=\"5\" height=\"5\"/>"
         "<text x=\"1\" y=\"8\">A<tspan>b</tspan></text><use xlink:href=\"#g\"/></g></svg>"},
        {"icon/sound.ico", QByteArray(1, 0) + containerimages::icoHolding(png, 12, 8)},
        {"icon/entries.ico", QByteArray(1, 0) + iconOfManyEntries(40, 400, false)},
        {"icon/entries.cur", QByteArray(1, 1) + iconOfManyEntries(40, 400, true)},
        {"icon/bmp.ico",
         QByteArray(1, 0) + containerimages::icoHolding(containerimages::iconBmp(4, 4, 4 * 4 * 4 + 16), 4, 4)},
        {"icon/signatures.icns", QByteArray(1, 2) + icnsOfPngSignatures(40)},
        {"icon/sound.icns", QByteArray(1, 2) + containerimages::icnsHolding(png)},
        {"tga/whole.tga", tgaShortWithFooter(0)},
        {"tga/short.tga", tgaShortWithFooter(1)},
        {"tga/id.tga", containerimages::tga(picture, "id", false)},
        {"tiff/palette.tif", paletteTiffShortMap(768)},
        {"tiff/short-map.tif", paletteTiffShortMap(6)},
        {"tiff/cut.tif", containerimages::paletteTiff(20, 10).left(200)},
        {"tiff/rgb.tif", encodedImage(picture, "TIFF")},
    };
    // An empty result from writeInto counts as failure and ends the program with 1.
    for (const auto& file : files)
        if (writeInto(root.path(), QString::fromLatin1(file.name), file.bytes).isEmpty())
            return 1;
    return 0;
}
