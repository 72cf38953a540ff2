#pragma once
// Emulator profiles for tests (from JSON text, the shipped ones, block bytes as hex) and golden files.
#include "drivelib/emulator/DriveProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::test {

inline DriveProfile ProfileFromJson(const std::string& json, const std::string& name = "test") {
    ProfileLoad load = ParseDriveProfile(json, name);
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

inline DriveProfile ShippedProfile(const std::string& name) {
    ProfileLoad load = LoadDriveProfile(name, {TAVREL_TEST_PROFILE_DIR});
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

// A 256-byte block with the given bytes set.
inline std::vector<std::uint8_t>
BlockBytes(const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& bytes) {
    std::vector<std::uint8_t> block(256, 0);
    for (const auto& [offset, values] : bytes)
        for (std::size_t i = 0; i < values.size() && offset + i < block.size(); ++i)
            block[offset + i] = values[i];
    return block;
}

// Hex text of a 256-byte block with the given bytes set.
inline std::string BlockHex(const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& bytes) {
    std::string hex;
    char text[4];
    for (std::uint8_t byte : BlockBytes(bytes)) {
        std::snprintf(text, sizeof text, "%02X ", byte);
        hex += text;
    }
    return hex;
}

// Compares lines with a golden file and names the first difference.
inline void ExpectGolden(const std::vector<std::string>& lines, const std::string& goldenName) {
    const std::string path = std::string(TAVREL_TEST_DATA_DIR) + "/golden/" + goldenName;
    if (std::getenv("TAVREL_UPDATE_GOLDEN")) { // rewrites the golden file: on purpose only
        std::ofstream out(path);
        out << "# " << goldenName << ": written with TAVREL_UPDATE_GOLDEN set; say here what it shows\n";
        for (const std::string& line : lines)
            out << line << '\n';
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "missing golden file " << path;
    std::vector<std::string> expected;
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("#", 0) != 0)
            expected.push_back(line);
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        const std::string actual = i < lines.size() ? lines[i] : "<no line>";
        const std::string wanted = i < expected.size() ? expected[i] : "<no line>";
        ASSERT_EQ(actual, wanted) << "first difference at line " << i + 1 << " of " << goldenName;
    }
}

} // namespace tavrel::test
