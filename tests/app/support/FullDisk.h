// Writes that fail as on a full disk, for as long as a function runs.
#ifndef ORVANE_FULLDISK_H
#define ORVANE_FULLDISK_H

#include <csignal>

#include <sys/resource.h>

// Runs `work` with the process's file-size limit at `bytes`: a write that
// would take a file past it fails (EFBIG), as on a full disk, and SIGXFSZ,
// which would end the process, is ignored meanwhile. The limit and the
// signal's handler are back before this returns what `work` returns. The
// limit is the whole process's: other threads' writes meet it too.
template <class Work>
decltype(auto) onAFullDisk(rlim_t bytes, Work&& work)
{
    using Handler = decltype(std::signal(SIGXFSZ, SIG_IGN));
    struct Limit {
        explicit Limit(rlim_t bytes)
        {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            struct rlimit small = saved;
            small.rlim_cur = bytes;
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit()
        {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        struct rlimit saved;
        Handler previousHandler;
    } const limit(bytes);
    return work();
}

#endif
