/*
 * Names a per-user folder and, as a separate step, creates or checks one. userLogFolder changes
 * nothing on disk, so ensurePrivateFolder must succeed before the path is used.
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string userLogFolder(const std::string &tempFolder)
{
    std::string temp = tempFolder.empty() ? std::string("/tmp") : tempFolder;
    // "/tmp//" becomes "/tmp"; the size test keeps a bare "/".
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    char resolved[PATH_MAX];
    if (::realpath(temp.c_str(), resolved))
        temp = resolved;
    return temp + "/Orvane3-" + std::to_string(static_cast<unsigned long>(::getuid()));
}

bool ensurePrivateFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat: a link planted in place of the folder is refused, never followed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Mode 0755 leaves 055 under the mask, so it is narrowed.
    return (st.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}
