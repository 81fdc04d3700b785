// Starting another program: waiting for it, or leaving it to run on its own.
//
// Programs are started from an argument vector, never through a shell, so no
// character of an argument has a meaning of its own. The started program
// inherits the environment and every descriptor without close-on-exec
// (the hand-over's shared memory among them). Callable from any thread.
#ifndef ORVANE_PLATFORM_PROCESSSTART_H
#define ORVANE_PLATFORM_PROCESSSTART_H

#include <string>
#include <vector>

// Starts path with args (args[0] is what the program sees as its own name)
// and blocks until it ends. Returns its exit status 0..254; -1 when it
// exited with 255 (a crash guard's -1 as the system reports it), was ended
// by a signal, or could not be started. *sysError gets the system's error
// code of a failed start, else 0.
int startAndWait(const std::string &path, const std::vector<std::string> &args, int *sysError);

// Starts path with args in a session of its own and returns without
// waiting; nothing is left for the caller to reap. Returns the program's
// process id, or -1 with *sysError set when it could not be started.
long startDetached(const std::string &path, const std::vector<std::string> &args, int *sysError);

// Whether path names a regular file this user may execute whose content is
// a 32- or 64-bit ELF program.
bool isStartableProgram(const std::string &path);

#endif
