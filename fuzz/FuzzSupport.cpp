#include "FuzzSupport.h"

#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/RgbaFileIo.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/types.h>

namespace {

std::atomic<bool> g_watching{false};

// The toolkit's own files (fonts, their caches, libraries) may open while it
// draws text; any other is a file a checked image made it read.
bool ownFile(const char* path)
{
    return path && (std::strstr(path, "font") || std::strncmp(path, "/usr/lib", 8) == 0);
}

void refuseOutside(const char* path)
{
    if (g_watching.load() && !ownFile(path)) {
        std::fprintf(stderr, "the toolkit opened %s\n", path);
        fuzzsupport::finding("a file opened while the toolkit decoded a checked image");
    }
}

// The flags that carry a mode (Linux): O_CREAT and O_TMPFILE.
constexpr int CreatesFlags = 0100 | 020000000;

template <typename Real>
Real realFunction(const char* name)
{
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & CreatesFlags) ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

// Every open on the toolkit's way to a file. Declared here, not from
// <fcntl.h>, whose large-file renaming would turn open into open64.
extern "C" {
int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    refuseOutside(path);
    static const auto real = realFunction<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    refuseOutside(path);
    static const auto real = realFunction<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    refuseOutside(path);
    static const auto real = realFunction<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}
int openat64(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    refuseOutside(path);
    static const auto real = realFunction<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, path, flags, mode);
}
}

namespace fuzzsupport {

void init()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        auto* made = new QGuiApplication(argc, argv);
        imagememorybudgettesting::setPhysicalMemory(qint64(2) << 30);
        // Each reader and the fonts load now, outside the watch.
        for (const QByteArray& format : QImageReader::supportedImageFormats()) {
            QByteArray none;
            QBuffer buffer(&none);
            buffer.open(QIODevice::ReadOnly);
            QImageReader(&buffer, format).read();
        }
        QImage text(40, 20, QImage::Format_ARGB32);
        QPainter painter(&text);
        painter.drawText(2, 15, QStringLiteral("Ag"));
        return made;
    }();
    (void)app;
}

ToolkitImageReader::Result decode(const QByteArray& bytes, const QByteArray& format, QImage& out)
{
    ImageTooLarge refusal{0, 0};
    g_watching = true;
    const ToolkitImageReader::Result result = ToolkitImageReader::read(bytes, format, out, &refusal);
    g_watching = false;
    return result;
}

void finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport
