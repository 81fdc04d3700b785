// How far the decode running on this thread has come, for a busy state's
// progress bar. The thread that decodes sets a Scope with the percentage it
// wants written; the readers report the rows (or the bytes their decoder
// has asked for) as they go, and without a Scope nobody is told. The sink is
// written from the decoding thread and read from any.
#ifndef ORVANE_DECODEPROGRESS_H
#define ORVANE_DECODEPROGRESS_H

#include <QtGlobal>

#include <atomic>

class DecodeProgress {
public:
    // Reports of this thread go to `percent` while the scope lasts.
    class Scope {
    public:
        explicit Scope(std::atomic<int>* percent);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::atomic<int>* previous_;
    };

    // `done` of `total` rows or bytes; cheap enough for every row.
    static void report(qint64 done, qint64 total);
};

#endif
