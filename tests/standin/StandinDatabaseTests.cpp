/*
 * Opens a real database in a temporary folder and checks the mode of the files it leaves on disk.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "standin/StandinDatabase.h"

namespace {

// The file holds token digests, names and player data: no other local user may read it.
TEST(StandinDatabaseFileModes, TheDatabaseAndItsWalAndShmFilesAreOwnerOnly) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvane-db-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    // Under this mask a plainly created file would be 0644, so 0600 has to come from the database.
    const mode_t previous = ::umask(022);
    {
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(folder / "standin.sqlite", error)) << error;
        // The write brings the -wal and -shm files into being; they are checked while the database
        // is open, as SQLite normally removes them on the last close.
        ASSERT_TRUE(database.PutTitleData({{"k", "v"}}, error)) << error;
        for (const char* name : {"standin.sqlite", "standin.sqlite-wal", "standin.sqlite-shm"}) {
            struct stat info {};
            ASSERT_EQ(::stat((folder / name).c_str(), &info), 0) << name;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        }
    }
    ::umask(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
