// An image file's bytes, read from the one descriptor its path opened to.
//
// The kind of a path is checked when its load is asked for (stat), but the
// path may name something else by the time the load's worker reads it: a
// regular file replaced by a FIFO blocks a plain open() until a writer
// comes, which may be never. The path is opened without waiting
// (O_NONBLOCK), its kind checked on the descriptor (fstat), and every
// reader then decodes these bytes: nothing opens the path again. Any thread.
#ifndef ORVANE_IMAGEFILEBYTES_H
#define ORVANE_IMAGEFILEBYTES_H

#include <QByteArray>
#include <QString>

#include <atomic>

class ImageFileBytes {
public:
    enum Outcome { Read, NotAFile, Unopened, TooBig, Cancelled };

    // Reads the whole file at `path` into `bytes`. NotAFile when the path
    // opened to anything but a regular file (a folder, FIFO, socket or
    // device), Unopened when it did not open or read, TooBig past the most
    // bytes an array holds. Looks at `cancel` between reads. Throws
    // std::bad_alloc when the bytes do not fit in memory.
    static Outcome read(const QString& path, QByteArray& bytes, const std::atomic<bool>* cancel = nullptr);

    // The message that refuses a path that is not a file, naming it.
    static QString notAFileText(const QString& path);

    // The most bytes read at a time, between looks at Cancel.
    static constexpr qint64 ReadStep = qint64(8) << 20;
};

#endif
