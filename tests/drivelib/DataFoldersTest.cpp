// SPDX-License-Identifier: GPL-3.0-or-later
// Where the shipped data is looked for: relative to the program first, then the build tree's staged
// copy; never the source tree.
#include "drivelib/DataFolders.h"
#include "drivelib/BackendChoice.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tavrel;

TEST(DataFolders, ProgramRelativeFirstThenTheBuildTreeNeverTheSources) {
    const std::vector<std::string> folders = DataFolders();
    ASSERT_EQ(folders.size(), 2u);
    const std::filesystem::path program = ProgramFolder();
    ASSERT_FALSE(program.empty());
    // bin/../share/tavrel on Linux, the folder "tavrel" beside the program on Windows.
    EXPECT_EQ(folders[0], (program / TAVREL_TEST_INSTALLED_DATA_RELATIVE).lexically_normal().string());
    EXPECT_EQ(folders[1], TAVREL_TEST_BUILD_DATA_DIR);

    const std::vector<std::string> profiles = DefaultProfileFolders();
    ASSERT_EQ(profiles.size(), folders.size());
    for (const std::string& folder : profiles)
        EXPECT_NE(folder, TAVREL_TEST_PROFILE_DIR);
    EXPECT_EQ(profiles[1], folders[1] + "/discs");
    // The staged copy holds the shipped profiles, so a program run from the build folder finds them.
    EXPECT_TRUE(std::filesystem::exists(profiles[1] + "/dvd+r.json"));
}
