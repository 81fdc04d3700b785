// The per-user folder that holds the logs of the program and the plug-in.
//
// The temporary folder is shared by every user of the machine: another user
// could plant a folder or a symbolic link where ours belongs and collect or
// redirect what we write. So the folder carries the user's id, is created
// readable by its owner only, and is refused when it is a link or belongs to
// someone else. Any thread.
#ifndef ORVANE_PLATFORM_PRIVATEFOLDER_H
#define ORVANE_PLATFORM_PRIVATEFOLDER_H

#include <string>

// "<temp>/Orvane3-<uid>", with temp the canonical form of tempFolder
// (the value of TMPDIR; "/tmp" when empty). Not created here.
std::string userLogFolder(const std::string &tempFolder);

// Creates path with mode 0700 when missing, then checks that it is a real
// folder (not a link) owned by this user, narrowing a wider mode to 0700.
// False when the folder cannot be used safely.
bool ensurePrivateFolder(const std::string &path);

#endif
