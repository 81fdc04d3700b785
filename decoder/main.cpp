// orvane3-decode: the child in which one image is decoded by a toolkit
// reader whose work no check of ours bounds (ChildImageDecoder starts it,
// and has its request and answer). It starts the toolkit ahead of its work,
// waits for its request (or the program's end), limits itself before it
// reads a byte of the image, and answers through the memory its parent
// gave it.
#include "formats/ChildImageDecoder.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_DECODER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_DECODER_SANITIZED 1
#endif

namespace {

using Answer = ChildImageDecoder::Answer;

constexpr int InputFd = 3;
constexpr int AnswerFd = 4;
constexpr int RequestFd = 5;

std::atomic<bool> g_allocationFailed{false};

}  // namespace

#ifndef ORVANE_DECODER_SANITIZED
// Every allocation of the toolkit passes here: one refused under the memory
// limit makes a failed decode a refusal for memory, whatever the reader
// made of the failure. (Under a sanitizer its own allocator stands here.)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    if (!p)
        g_allocationFailed = true;
    return p;
}
void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    if (!p && count && size)
        g_allocationFailed = true;
    return p;
}
void* realloc(void* old, size_t size)
{
    void* p = __libc_realloc(old, size);
    if (!p && size)
        g_allocationFailed = true;
    return p;
}
}
#endif

namespace {

// The request, whole; false at the program's end (or its giving this
// child up) before one came.
bool readRequest(ChildImageDecoder::Request& request)
{
    auto* at = reinterpret_cast<char*>(&request);
    size_t done = 0;
    while (done < sizeof request) {
        const ssize_t n = ::read(RequestFd, at + done, sizeof request - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    ::close(RequestFd);
    return request.magic == ChildImageDecoder::RequestMagic && request.kind[sizeof request.kind - 1] == '\0' &&
           request.fileBytes >= 0 && request.addressSpace > 0 && request.cpuSeconds > 0;
}

long long cpuSecondsUsed()
{
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1;
}

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const struct rlimit limit = {soft, hard};
    if (::setrlimit(resource, &limit) != 0)
        ::_exit(ChildImageDecoder::BadStart);
}

QByteArray readInput()
{
    struct stat st = {};
    if (::fstat(InputFd, &st) != 0 || st.st_size <= 0 || st.st_size > 0x7fffffff - 1024)
        ::_exit(ChildImageDecoder::BadStart);
    QByteArray bytes(int(st.st_size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(InputFd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(ChildImageDecoder::BadStart);
        done += n;
    }
    return bytes;
}

bool fourBytesAPixel(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBX8888 ||
           format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied;
}

// The answer, and the pixels after it in rows without padding.
bool writeAnswer(const Answer& answer, const QImage& image)
{
    const qint64 rowBytes = qint64(image.width()) * 4;
    const qint64 length = ChildImageDecoder::PixelsOffset + rowBytes * image.height();
    if (::ftruncate(AnswerFd, off_t(length)) != 0)
        return false;
    void* base = ::mmap(nullptr, size_t(length), PROT_WRITE, MAP_SHARED, AnswerFd, 0);
    if (base == MAP_FAILED)
        return false;
    auto* pixels = static_cast<uchar*>(base) + ChildImageDecoder::PixelsOffset;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels + rowBytes * y, image.constScanLine(y), size_t(rowBytes));
    std::memcpy(base, &answer, sizeof answer);
    ::munmap(base, size_t(length));
    return true;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// Decodes a tiny drawing with text and a tiny icon while nobody waits: the
// first drawing would otherwise read the font configuration (most of the
// 70 ms a 64 x 64 drawing took in a child on a busy machine here), and the
// readers load their plug-ins.
void warmUp()
{
    QByteArray drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><text y=\"8\" "
                         "font-size=\"8\">a</text></svg>";
    QByteArray icon;
    {
        QBuffer buffer(&icon);
        buffer.open(QIODevice::WriteOnly);
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        pixel.save(&buffer, "ico");
    }
    for (const auto& sample : {std::make_pair(&drawing, "svg"), std::make_pair(&icon, "ico")}) {
        QBuffer buffer(sample.first);
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer, sample.second).read();
    }
}

int decode()
{
    // Nothing of the program's but the descriptors it was given.
    ::syscall(SYS_close_range, RequestFd + 1, ~0U, 0);
    // No core file: a crash on a hostile file would write all the memory it
    // made the child take to the disk.
    setLimit(RLIMIT_CORE, 0, 0);
    qInstallMessageHandler(quiet);
    // A drawing's text needs the toolkit's fonts, which need its GUI side
    // (never a display: the offscreen platform). Never destroyed: the
    // program ends by _exit once its answer is written, and the toolkit's
    // tidying would only delay the end its parent waits for.
    static char name[] = "orvane3-decode", platform[] = "-platform", offscreen[] = "offscreen";
    static char* appArgs[] = {name, platform, offscreen, nullptr};
    static int appArgc = 3;
    new QGuiApplication(appArgc, appArgs);
    warmUp();

    ChildImageDecoder::Request request = {};
    if (!readRequest(request))
        return ChildImageDecoder::BadStart;
    // The kernel's stop, should the parent's wait end without ending the
    // child (ChildImageDecoder::CpuSeconds); the start's own use aside.
    setLimit(RLIMIT_CPU, rlim_t(cpuSecondsUsed() + request.cpuSeconds),
             rlim_t(cpuSecondsUsed() + request.cpuSeconds + 1));
#ifndef ORVANE_DECODER_SANITIZED
    // The image rule's share and the program's own (ProgramAddressSpace):
    // past it an allocation fails, and the decode is refused for memory.
    // Not under a sanitizer, whose shadow memory takes terabytes of it.
    setLimit(RLIMIT_AS, rlim_t(request.addressSpace), rlim_t(request.addressSpace));
    // One heap: each further one would reserve 64 MB of address space.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    imagememorybudgettesting::setPhysicalMemory(request.physicalMemory);
    const QByteArray kind(request.kind);
    const qint64 fileBytes = request.fileBytes;
    const QByteArray bytes = readInput();

    Answer answer = {};
    answer.magic = ChildImageDecoder::AnswerMagic;
    ImageTooLarge refusal{0, 0};
    QImage image;
    ToolkitImageReader::Result result = ToolkitImageReader::Unreadable;
    try {
        result = ToolkitImageReader::decodeChecked(bytes, kind, fileBytes, image, &refusal);
        if (result == ToolkitImageReader::Decoded && !fourBytesAPixel(image.format())) {
            image = std::move(image).convertToFormat(QImage::Format_ARGB32);
            if (image.isNull())
                throw std::bad_alloc();
        }
    } catch (const ImageTooLarge& large) {
        refusal = large;
        result = ToolkitImageReader::TooLarge;
    } catch (const std::bad_alloc&) {
        return ChildImageDecoder::OutOfMemory;
    }
    if (result != ToolkitImageReader::Decoded && g_allocationFailed)
        return ChildImageDecoder::OutOfMemory;
    answer.result = quint32(result);
    if (result == ToolkitImageReader::Decoded) {
        answer.width = image.width();
        answer.height = image.height();
        answer.format = int(image.format());
        answer.bytesPerLine = image.width() * 4;
    } else {
        image = QImage();
    }
    if (result == ToolkitImageReader::TooLarge) {
        answer.refusalWidth = refusal.width;
        answer.refusalHeight = refusal.height;
        answer.refusalLimit = refusal.limit;
        answer.memoryNeeded = refusal.memoryNeeded;
        answer.physicalMemory = refusal.physicalMemory;
    }
    if (!writeAnswer(answer, image))
        return ChildImageDecoder::OutOfMemory;
    return ChildImageDecoder::AnswerWritten;
}

}  // namespace

int main()
{
    // The answer is written; nothing the toolkit does at exit matters.
    ::_exit(decode());
}
