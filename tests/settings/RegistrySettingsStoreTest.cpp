// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store in the Windows registry (Windows builds, run under Wine): string values, groups,
// values of other types, identifiers, and updates from many threads at once, each with its own store.
#include "settings/RegistrySettingsStore.h"
#include "drivelib/WideText.h"
#include "settings/LoadSettings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace tavrel;

namespace {

// A key of its own below HKEY_CURRENT_USER\Software, removed with its subkeys at the end.
class TestKey : public testing::Test {
protected:
    const std::string Path = "Software/Tavrel-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    ~TestKey() override {
        std::wstring key = WideFromUtf8(Path);
        std::replace(key.begin(), key.end(), L'/', L'\\');
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    }
    HKEY OpenRaw() {
        std::wstring key = WideFromUtf8(Path);
        std::replace(key.begin(), key.end(), L'/', L'\\');
        HKEY handle = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
        return handle;
    }
};

} // namespace

TEST_F(TestKey, TextValuesGroupsAndForeignTypes) {
    RegistrySettingsStore store(Path);
    EXPECT_EQ(store.ReadSetting("IdentifyCount"), "");
    EXPECT_TRUE(store.WriteSetting("IdentifyCount", "41"));
    EXPECT_TRUE(store.WriteSetting("Remark", "caf\xC3\xA9 \xE2\x82\xAC")); // UTF-8 in, UTF-8 out
    EXPECT_TRUE(store.WriteSetting("Submitted UDIs/DRIVE 1.00/DVD+R:MCC-004-000", "NOT_SET"));
    EXPECT_TRUE(store.WriteSetting("Submitted UDIs/DRIVE 1.00/DVD-R:TYG03", "NOT_SET"));
    RegistrySettingsStore other(Path);
    EXPECT_EQ(other.ReadSetting("IdentifyCount"), "41");
    EXPECT_EQ(other.ReadSetting("Remark"), "caf\xC3\xA9 \xE2\x82\xAC");
    std::vector<std::string> names = other.ValueNames("Submitted UDIs/DRIVE 1.00");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DVD+R:MCC-004-000", "DVD-R:TYG03"}));
    EXPECT_TRUE(other.ValueNames("Submitted UDIs/none").empty());
    // A value of another type (a DWORD written by something else) reads as missing.
    const HKEY raw = OpenRaw();
    const DWORD number = 7;
    ::RegSetValueExW(raw, L"ActiveButtonImage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    ::RegCloseKey(raw);
    EXPECT_EQ(other.ReadSetting("ActiveButtonImage"), "");
}

TEST_F(TestKey, GuidsAreBracedUpperCase) {
    RegistrySettingsStore store(Path);
    const std::string first = store.CreateGuidString();
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first.back(), '}');
    EXPECT_EQ(first.find_first_of("abcdef"), std::string::npos);
    EXPECT_NE(first, store.CreateGuidString());
}

// Twenty stores updating at once (as twenty runs of the tool would) add every identification, and the
// first runs agree on one installation identifier.
TEST_F(TestKey, ParallelUpdatesCountEveryIdentification) {
    constexpr int Runs = 20;
    constexpr int EachCounts = 5;
    std::vector<std::string> ids(Runs);
    std::vector<std::thread> runs;
    for (int i = 0; i < Runs; ++i)
        runs.emplace_back([&, i] {
            RegistrySettingsStore store(Path);
            LoadedSettings loaded = LoadCommandLineSettings(store);
            ids[std::size_t(i)] = loaded.InstallationID;
            for (int n = 0; n < EachCounts; ++n)
                IncrementIdentifyCount(store, loaded.IdentifyCounter);
        });
    for (std::thread& run : runs)
        run.join();
    RegistrySettingsStore store(Path);
    EXPECT_EQ(store.ReadSetting("IdentifyCount"), std::to_string(Runs * EachCounts));
    const std::string stored = store.ReadSetting("InstallationID");
    EXPECT_EQ(stored.size(), 38u);
    for (const std::string& id : ids)
        EXPECT_EQ(id, stored);
}
