// The plug-in's half of a hand-over, for the program's tests: two shared
// memories of one image size and the command line that names them.
#ifndef ORVANE_TESTS_FAKEPLUGIN_H
#define ORVANE_TESTS_FAKEPLUGIN_H

#include "platform/SharedMemory.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <unistd.h>

// The program closes the handles it was given; sharing this process, it gets
// duplicates, and what it did not take is closed by closeGiven().
struct FakePlugin {
    FakePlugin(int width, int height, int depth, const QString& order = QStringLiteral("little"))
        : width(width), height(height), depth(depth), order(order)
    {
        bytes = size_t(width) * size_t(height) * size_t(depth / 8 * 4);
        source.create(bytes);
        result.create(bytes);
    }
    ~FakePlugin() { closeGiven(); }
    QString give(const SharedMemory& memory)
    {
        const int fd = ::dup(memory.handle());
        given.push_back(fd);
        return QString::fromStdString(SharedMemory::handleText(fd));
    }
    // Only after the program's object is gone: a handle it closed is free
    // again and closing it fails harmlessly.
    void closeGiven()
    {
        for (int fd : given)
            ::close(fd);
        given.clear();
    }
    QStringList arguments()
    {
        return {QStringLiteral("orvane3"), QStringLiteral("--fd"), give(result), give(source), QString::number(width),
                QString::number(height), QString::number(depth), order, QStringLiteral("Ebene 1 – ü")};
    }
    std::vector<unsigned char> read(const SharedMemory& memory) const
    {
        SharedMemoryView view(memory, bytes);
        return std::vector<unsigned char>(view.data(), view.data() + bytes);
    }
    void fill(SharedMemory& memory, const std::function<unsigned char(size_t)>& byteAt)
    {
        SharedMemoryView view(memory, bytes);
        for (size_t i = 0; i < bytes; ++i)
            view.data()[i] = byteAt(i);
    }

    int width, height, depth;
    QString order;
    size_t bytes;
    SharedMemory source;
    SharedMemory result;
    std::vector<int> given;
};

#endif
