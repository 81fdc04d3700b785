// Decodes checked image bytes in a child process of ours (orvane3-decode)
// with hard limits, for the toolkit's readers whose work no check of ours
// bounds: a drawing's cost depends on what it draws, not on its size, and
// the toolkit's reader cannot be stopped once it runs. The child may take
// the memory the image rule allows (ImageMemoryBudget), a few seconds of
// CPU, and is ended at its wall deadline or at once when the load is
// cancelled; the pixels come back through shared memory. The load's worker
// waits on the child, never on the toolkit. One child waits ready for the
// next decode, so that a decode does not wait for the toolkit to start.
//
// A child stopped at its deadline, or out of its memory, is a refusal that
// says which (ImageTooLarge::stopped); a child that fails in any other way
// (a crash included) leaves the file unreadable. Any thread; each call
// starts its own child.
#ifndef ORVANE_CHILDIMAGEDECODER_H
#define ORVANE_CHILDIMAGEDECODER_H

#include "formats/ToolkitImageReader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

class ChildImageDecoder {
public:
    // As ToolkitImageReader::decodeChecked, in a child. Returns Unreadable
    // at once (the child ended) when `cancel` is set.
    static ToolkitImageReader::Result decode(const QByteArray& checked, const QByteArray& kind, qint64 fileBytes,
                                             QImage& out, ImageTooLarge* refusal, const std::atomic<bool>* cancel);

    // Starts the child the next decode takes, unless one waits already, so
    // that the first drawing or icon opened does not wait for the toolkit to
    // start in a child. Any thread; returns once the child is started, not
    // ready.
    static void startAhead();

    // The child program to start: set once at program start or by a test;
    // when not set, the one beside the running program, else the one of
    // the build tree.
    static void setProgram(const QString& path);
    static QString program();

    // The most the child may run: a real drawing of a few MB (photos
    // inlined) draws in under 2 s here, and every load must have its answer
    // within 10 s.
    static constexpr int WallDeadlineMs = 8000;
    // The kernel's own stop, should a child outlive its wait: the deadline
    // plus room for the toolkit's second thread on a large conversion.
    static constexpr int CpuSeconds = 10;
    // How often the wait looks at Cancel: a cancelled load ends well within
    // 0.1 s.
    static constexpr int CancelPollMs = 20;
    // Address space for the child's own program, libraries and toolkit
    // (80 MB at rest here), beside the image rule's share for the decode.
    static constexpr qint64 ProgramAddressSpace = qint64(256) << 20;

    // The memory the decode may take in the child: what the image rule
    // lets an opened image take.
    static qint64 memoryLimit();

    // What passes between the two processes. The child starts ahead of its
    // work (the toolkit's start costs more than most decodes) with three
    // descriptors: 3 will hold the checked bytes, 4 is where it writes the
    // Answer and then the pixels from PixelsOffset on, and 5 is a socket on
    // which the Request comes, or the end of the program.
    struct Request {
        quint32 magic;
        char kind[16];  // the toolkit's name of the format, NUL-terminated
        qint64 fileBytes, physicalMemory, addressSpace, cpuSeconds;
    };
    struct Answer {
        quint32 magic;
        quint32 result;  // ToolkitImageReader::Result
        qint32 width, height, format, bytesPerLine;
        qint64 refusalWidth, refusalHeight, refusalLimit, memoryNeeded, physicalMemory;
    };
    static constexpr quint32 RequestMagic = 0x4f445231;
    static constexpr quint32 AnswerMagic = 0x4f444331;
    static constexpr qint64 PixelsOffset = 4096;
    enum ExitCode { AnswerWritten = 0, BadStart = 2, OutOfMemory = 3 };
};

#endif
