/*
 * Hands image bytes to a separate decoder process and maps the pixels it wrote back into a QImage.
 * A decode takes the waiting child or starts one, fills its input file, sends the Request, starts
 * a replacement child, then waits and turns the way the child ended into a result. The output is
 * read only after an exit with AnswerWritten. The waiting child and the program path are shared
 * between threads, each under its own mutex, and the two locks are not held together.
 */
#include "formats/ChildImageDecoder.h"

#include "formats/ChildImageDecoderTesting.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/RgbaFileIo.h"
#include "platform/ChildProcess.h"
#include "platform/FileDescriptor.h"
#include "product/AppLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <memory>
#include <atomic>
#include <mutex>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_programLock;
QString g_program;

constexpr char ProgramName[] = "orvane3-decode";

// An unnamed file in memory, closed with its owner.
class MemoryFile {
public:
    int fd() const { return file_.fd(); }

    bool write(const QByteArray& bytes) const
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            // pwrite leaves the file position unmoved, and the child's inherited descriptor shares
            // that position.
            const ssize_t n = ::pwrite(fd(), bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            // A return of 0 counts as failure too, since repeating it could loop without end.
            // Empty bytes never get here and count as written.
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    const FileDescriptor file_{::memfd_create("orvane3-decode", MFD_CLOEXEC)};
};

struct Mapping {
    void* base;
    size_t length;
};

// The image's cleanup function: it runs when the last copy sharing the pixels goes, so both the
// pages and their record live until then.
void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->base, mapping->length);
    delete mapping;
}

// readAnswer sizes rows and pixels at 4 bytes each, which holds for these formats alone; it also
// keeps an arbitrary number from being cast to QImage::Format.
bool fourBytesAPixel(int format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return true;
    default: return false;
    }
}

// The child's answer: its result, its refusal, or its pixels, which the
// image keeps mapped (a private mapping: the child has ended, and nothing
// it wrote reaches the file). Everything read is checked: the child ran
// hostile data.
ToolkitImageReader::Result readAnswer(int fd, const QByteArray& kind, QImage& out, ImageTooLarge* refusal)
{
    using Answer = ChildImageDecoder::Answer;
    struct stat st = {};
    // A file shorter than the pixel offset has no room for an Answer, and touching mapped pages
    // past a file's end would raise SIGBUS.
    if (::fstat(fd, &st) != 0 || st.st_size < ChildImageDecoder::PixelsOffset)
        return ToolkitImageReader::Unreadable;
    const size_t length = size_t(st.st_size);
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    Answer answer;
    std::memcpy(&answer, base, sizeof answer);
    // From here the mapping has one owner: each failing return releases it through fail, and
    // success leaves it to the image.
    auto* mapping = new Mapping{base, length};
    auto fail = [mapping](ToolkitImageReader::Result result) {
        unmap(mapping);
        return result;
    };
    if (answer.magic != ChildImageDecoder::AnswerMagic)
        return fail(ToolkitImageReader::Unreadable);
    if (answer.result == ToolkitImageReader::TooLarge) {
        if (refusal) {
            *refusal = ImageTooLarge{answer.refusalWidth, answer.refusalHeight, answer.refusalLimit};
            refusal->memoryNeeded = answer.memoryNeeded;
            refusal->physicalMemory = answer.physicalMemory;
        }
        return fail(ToolkitImageReader::TooLarge);
    }
    if (answer.result != ToolkitImageReader::Decoded)
        return fail(ToolkitImageReader::Unreadable);
    const qint64 pixels = qint64(answer.width) * answer.height;
    // For a 3 x 2 image bytesPerLine must be 12 and the file at least 4096 + 24 bytes. The pixel
    // limit is tested before pixels * 4 is formed, which bounds that product.
    if (answer.width <= 0 || answer.height <= 0 || !fourBytesAPixel(answer.format) ||
        answer.bytesPerLine != qint64(answer.width) * 4 || pixels > ToolkitImageReader::pixelLimit(kind) ||
        qint64(length) - ChildImageDecoder::PixelsOffset < pixels * 4)
        return fail(ToolkitImageReader::Unreadable);
    QImage image(static_cast<uchar*>(base) + ChildImageDecoder::PixelsOffset, answer.width, answer.height,
                 answer.bytesPerLine, QImage::Format(answer.format), unmap, mapping);
    if (image.isNull())
        return fail(ToolkitImageReader::Unreadable);
    out = image;
    return ToolkitImageReader::Decoded;
}

void logLine(const QString& line)
{
    if (AppLogger* log = AppLogger::global())
        log->writeLine(line.toUtf8());
}

void stopped(ImageTooLarge* refusal, const QByteArray& kind, ImageTooLarge::Stop why)
{
    // Callers may pass no refusal; the result alone then tells them. The size stays 0 x 0 because
    // a stopped child reported none.
    if (!refusal)
        return;
    *refusal = ImageTooLarge{0, 0, 0};
    refusal->stopped = why;
    refusal->drawing = kind == "svg" || kind == "svgz";
    if (why == ImageTooLarge::NeededMoreMemory) {
        refusal->memoryNeeded = ChildImageDecoder::memoryLimit();
        refusal->physicalMemory = ImageMemoryBudget::physicalMemory();
    }
}

// A child started ahead of its decode, with its three descriptors.
struct Ready {
    // Compared again when the child is taken, so one started before setProgram changed the path is
    // not used.
    QString program;
    ChildProcess child;
    MemoryFile input, output;
    // Our end of its request socket. Closed first: a child waiting on it
    // reads the end and exits, while its ChildProcess ends and reaps it.
    FileDescriptor request;
};

std::mutex g_readyLock;
std::unique_ptr<Ready> g_ready;

std::unique_ptr<Ready> startReady(const QString& path)
{
    auto ready = std::make_unique<Ready>();
    ready->program = path;
    int sockets[2];
    if (ready->input.fd() < 0 || ready->output.fd() < 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw std::bad_alloc();
    // Owned before the start, so a failed start closes it as well.
    ready->request.reset(sockets[0]);
    // The order of this list gives the child its descriptors 3, 4 and 5.
    const bool started = ready->child.start(QFile::encodeName(path).toStdString(), {ProgramName},
                                            {ready->input.fd(), ready->output.fd(), sockets[1]});
    ::close(sockets[1]);
    if (!started) {
        logLine(QStringLiteral("The decoder %1 could not be started: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(ready->child.lastError()))));
        return nullptr;
    }
    return ready;
}

// The waiting child, when it is still there and of the program to start;
// else one started now.
std::unique_ptr<Ready> takeReady()
{
    const QString path = ChildImageDecoder::program();
    std::unique_ptr<Ready> ready;
    {
        std::lock_guard<std::mutex> lock(g_readyLock);
        // Moving it out under the lock empties the slot, so two decodes can't take the same child.
        // The checks and a possible start then run unlocked.
        ready = std::move(g_ready);
    }
    if (ready && ready->program == path && ready->child.running())
        return ready;
    return startReady(path);
}

void startNextReady()
{
    const QString path = ChildImageDecoder::program();
    {
        std::lock_guard<std::mutex> lock(g_readyLock);
        // Only the path is compared here; whether the child still runs is checked when it is
        // taken.
        if (g_ready && g_ready->program == path)
            return;
    }
    // Started without the lock, so two threads may both get here; the later one replaces the
    // earlier one's child. A failed start leaves the slot empty, and the next decode starts its
    // own.
    std::unique_ptr<Ready> ready = startReady(path);
    // Declared before the lock, so it is destroyed after the unlock: ending a replaced child does
    // not hold up other threads.
    std::unique_ptr<Ready> dropped;
    std::lock_guard<std::mutex> lock(g_readyLock);
    dropped = std::move(g_ready);
    g_ready = std::move(ready);
}

}  // namespace

void ChildImageDecoder::startAhead()
{
    startNextReady();
}

void ChildImageDecoder::setProgram(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_programLock);
    g_program = path;
}

QString ChildImageDecoder::program()
{
    {
        std::lock_guard<std::mutex> lock(g_programLock);
        if (!g_program.isEmpty())
            return g_program;
    }
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ProgramName);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef ORVANE_DECODER_BUILD_PATH
    return QStringLiteral(ORVANE_DECODER_BUILD_PATH);
#else
    return QString();
#endif
}

qint64 ChildImageDecoder::memoryLimit()
{
    return ImageMemoryBudget::limit();
}

ToolkitImageReader::Result ChildImageDecoder::decode(const QByteArray& checked, const QByteArray& kind,
                                                     qint64 fileBytes, QImage& out, ImageTooLarge* refusal,
                                                     const std::atomic<bool>* cancel)
{
    std::unique_ptr<Ready> ready = takeReady();
    if (!ready)
        return ToolkitImageReader::Unreadable;
    // The bytes must be in place before the Request goes out, as that is the child's sign to
    // begin.
    if (!ready->input.write(checked))
        throw std::bad_alloc();
    Request request = {};
    request.magic = RequestMagic;
    // Copies at most 15 characters into the zeroed struct, so the name stays NUL-terminated; a
    // longer one is cut.
    std::strncpy(request.kind, kind.constData(), sizeof request.kind - 1);
    request.fileBytes = fileBytes;
    request.physicalMemory = ImageMemoryBudget::physicalMemory();
    const qint64 addressSpace = childimagedecodertesting::addressSpace();
    // With a memory limit of 1024 MB, for instance, the child gets 1024 + 256 = 1280 MB. A test's
    // figure replaces the whole sum.
    request.addressSpace = addressSpace > 0 ? addressSpace : memoryLimit() + ProgramAddressSpace;
    request.cpuSeconds = CpuSeconds;
    // MSG_NOSIGNAL turns a child that has already gone into a failed send, where SIGPIPE would end
    // the program.
    const bool sent = ::send(ready->request.fd(), &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request);
    // A request already sent stays readable after this close.
    ready->request.reset();
    // The next decode's child starts while this one works.
    startNextReady();
    // Looked at after the replacement is started, so a failed send still leaves a child for the
    // next decode.
    if (!sent) {
        logLine(QStringLiteral("The decoder took no request"));
        return ToolkitImageReader::Unreadable;
    }
    ChildProcess& child = ready->child;
    const int deadline = childimagedecodertesting::wallDeadline();
    switch (child.waitFor(deadline > 0 ? deadline : WallDeadlineMs, cancel, CancelPollMs)) {
    // Returning destroys the Ready, which ends the child; the refusal is left untouched.
    case ChildProcess::Cancelled: return ToolkitImageReader::Unreadable;
    case ChildProcess::DeadlinePassed:
        stopped(refusal, kind, ImageTooLarge::TookTooLong);
        return ToolkitImageReader::TooLarge;
    case ChildProcess::Ended: break;
    }
    // The kernel sends SIGXCPU at a soft CPU limit and SIGKILL at the hard one, so both are
    // reported as running out of time.
    if (child.signal() == SIGXCPU || child.signal() == SIGKILL) {
        stopped(refusal, kind, ImageTooLarge::TookTooLong);
        return ToolkitImageReader::TooLarge;
    }
    // An exit code means something only after a normal exit, hence exited() first.
    if (child.exited() && child.exitCode() == OutOfMemory) {
        stopped(refusal, kind, ImageTooLarge::NeededMoreMemory);
        return ToolkitImageReader::TooLarge;
    }
    if (!child.exited() || child.exitCode() != AnswerWritten) {
        logLine(QStringLiteral("The decoder of a %1 file ended with status %2, signal %3")
                    .arg(QString::fromLatin1(kind))
                    .arg(child.exitCode())
                    .arg(child.signal()));
        return ToolkitImageReader::Unreadable;
    }
    // The mapping outlasts the output descriptor, which closes when this returns.
    return readAnswer(ready->output.fd(), kind, out, refusal);
}
