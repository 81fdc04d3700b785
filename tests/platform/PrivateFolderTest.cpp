/*
 * Checks the name of the per-user log folder and that ensurePrivateFolder leaves a folder only its
 * owner can use. It creates a missing folder, narrows an existing one to 0700, and refuses links
 * and plain files.
 */
#include "platform/PrivateFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const std::string &path)
{
    // lstat looks at a link itself, not its target. A failed call gives 0, which matches none of
    // the expected modes.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateFolder, NamedForTheUserBelowTheCanonicalTemporaryFolder)
{
    TempFolder temp;
    ::mkdir(temp.file("real").c_str(), 0700);
    ::symlink(temp.file("real").c_str(), temp.file("link").c_str());
    const std::string expected = temp.file("real") + "/Orvane3-" + std::to_string(::getuid());
    EXPECT_EQ(userLogFolder(temp.file("link") + "/"), expected);
    EXPECT_EQ(userLogFolder(temp.file("real")), expected);
    // Even an empty argument yields an absolute path.
    EXPECT_EQ(userLogFolder("").rfind("/", 0), 0u);
}

TEST(PrivateFolder, CreatedAndNarrowedToTheOwner)
{
    TempFolder temp;
    const std::string fresh = temp.file("fresh");
    ASSERT_TRUE(ensurePrivateFolder(fresh));
    EXPECT_EQ(modeOf(fresh), 0700u);

    // The umask can take bits away from mkdir's mode, so chmod sets the wide mode for certain.
    const std::string wide = temp.file("wide");
    ::mkdir(wide.c_str(), 0777);
    ::chmod(wide.c_str(), 0777);
    ASSERT_TRUE(ensurePrivateFolder(wide));
    EXPECT_EQ(modeOf(wide), 0700u);
}

TEST(PrivateFolder, LinksAndFilesAreRefused)
{
    TempFolder temp;
    const std::string target = temp.file("target");
    ::mkdir(target.c_str(), 0777);
    ::chmod(target.c_str(), 0777);
    const std::string link = temp.file("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(ensurePrivateFolder(link));
    // Nothing was changed through the link.
    EXPECT_EQ(modeOf(target), 0777u);

    const std::string file = temp.file("file");
    std::ofstream(file) << "x";
    EXPECT_FALSE(ensurePrivateFolder(file));
}

} // namespace
