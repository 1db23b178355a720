#include "tests/support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testing_support::UniqueFolder;

// Two folders asked for under one name (as two checkouts running one test would) never meet, and
// each goes with what it holds.
TEST(UniqueFolder, FoldersOfOneNameAreApartAndRemovedWithTheirFiles) {
    std::string kept;
    {
        const UniqueFolder first("escape-same-name");
        const UniqueFolder second("escape-same-name");
        ASSERT_FALSE(first.path().empty());
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().back(), '/');
        EXPECT_TRUE(std::filesystem::is_directory(first.path()));
        EXPECT_TRUE(std::filesystem::is_empty(first.path()));
        std::filesystem::create_directories(first / "deeper");
        std::ofstream(first.file("deeper/file.txt")) << "x";
        EXPECT_FALSE(std::filesystem::exists(second.file("deeper")));
        kept = first.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
