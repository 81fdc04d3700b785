/*
 * Opens a path once, checks the kind and size on the open descriptor, and reads to the end of the
 * file in bounded steps, looking for a cancel before each. The caller's array is emptied at the
 * start and filled only on success.
 */
#include "formats/ImageFileBytes.h"

#include "platform/FileDescriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a QByteArray may hold, with room for its own header.
constexpr qint64 MostBytes = std::numeric_limits<int>::max() - 1024;

}  // namespace

ImageFileBytes::Outcome ImageFileBytes::read(const QString& path, QByteArray& bytes, const std::atomic<bool>* cancel)
{
    bytes.clear();
    const QByteArray local = QFile::encodeName(path);
    int opened;
    do
        opened = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (opened < 0 && errno == EINTR);
    const FileDescriptor file(opened);
    if (file.fd() < 0)
        return Unopened;
    struct stat st = {};
    if (::fstat(file.fd(), &st) != 0)
        return Unopened;
    if (!S_ISREG(st.st_mode))
        return NotAFile;
    if (st.st_size > MostBytes)
        return TooBig;
    // The size may change while it is read: read to the end, whatever it is.
    QByteArray read;
    // The extra 64 KB leaves room for the last read, which finds the end, without moving the whole
    // array.
    read.reserve(int(qMin<qint64>(qint64(st.st_size) + 65536, MostBytes)));
    for (;;) {
        if (cancel && cancel->load())
            return Cancelled;
        // The size told first, then whatever follows it.
        const qint64 expected = qint64(st.st_size) - read.size();
        // A file of 20 MB is read as 8, 8 and 4 MB, then in steps of 64 KB until a read returns
        // nothing.
        const qint64 room = qMin(expected > 0 ? qMin(expected, ReadStep) : qint64(65536), MostBytes - read.size());
        if (room <= 0)
            return TooBig;
        const int at = read.size();
        // The array is stretched before the read and cut back to what arrived, so a short read
        // leaves no unfilled bytes behind.
        read.resize(at + int(room));
        const ssize_t n = ::read(file.fd(), read.data() + at, size_t(room));
        if (n < 0 && errno == EINTR) {
            read.resize(at);
            continue;
        }
        if (n < 0)
            return Unopened;
        read.resize(at + int(n));
        if (n == 0)
            break;
    }
    bytes = read;
    return Read;
}

QString ImageFileBytes::notAFileText(const QString& path)
{
    return QCoreApplication::translate("FileHandler",
                                       "Could not open %1\n\nIt is not a file: a folder, pipe, socket or device "
                                       "cannot be opened.",
                                       "[ov3]")
        .arg(QDir::toNativeSeparators(path));
}
