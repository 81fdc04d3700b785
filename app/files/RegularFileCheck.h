// A path that comes from outside (a dialog, the command line, a recent
// list, a drop) is opened only when it names a regular file: opening a FIFO
// blocks until a writer comes, which may be never, and a folder, device or
// socket holds no image. Checked before anything opens the path; a path
// where nothing exists is left to the opener's own message. Any thread.
#ifndef ORVANE_REGULARFILECHECK_H
#define ORVANE_REGULARFILECHECK_H

#include <QString>

class RegularFileCheck {
public:
    // True when something exists at the path (a link followed) and it is
    // not a regular file.
    static bool isOtherThanAFile(const QString& path);
    // The message that refuses such a path, naming it.
    static QString refusalText(const QString& path);
};

#endif
