// SPDX-License-Identifier: GPL-3.0-or-later
// The submitted-disc list: drive and disc texts escaped in settings keys, read back unchanged, and never
// reaching another group or key.
#include "support/FakeSettings.h"

#include "online/SettingsKeyText.h"
#include "online/SubmittedUdis.h"
#include "settings/QtSettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrel;

namespace {

TEST(SettingsKeyText, EveryByteRoundTripsAndNoSeparatorSurvives) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const std::string name = EscapeKeyText(all);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find('\\'), std::string::npos);
    for (const char c : name)
        EXPECT_TRUE(c > ' ' - 1 && c < 0x7F) << int(c);
    EXPECT_EQ(UnescapeKeyText(name), all);
    EXPECT_EQ(EscapeKeyText("[PIONEER DVD-RW  DVR-107D][1.10]"), "[PIONEER DVD-RW  DVR-107D][1.10]");
    EXPECT_EQ(EscapeKeyText("a/b\\c%d="), "a%2Fb%5Cc%25d%3D");
    EXPECT_EQ(UnescapeKeyText("a%2"), std::nullopt);
    EXPECT_EQ(UnescapeKeyText("a%zz"), std::nullopt);
}

TEST(SubmittedUdis, HostileLabelsStayInTheirOwnGroupInARealStore) {
    QTemporaryDir folder;
    QtSettingsStore store(folder.filePath("Tavrel.conf"));
    LogOutput log;
    SubmittedUdis hostile(store, log, "[EVIL/../ DRIVE\\X]", "[1.0=2]");
    SubmittedUdis plain(store, log, "[EVIL", "[1.0=2]");
    EXPECT_FALSE(hostile.WasUdiSubmitted("[A/B\\C]"));
    hostile.RememberSubmittedUdi("[A/B\\C]");
    hostile.RememberSubmittedUdi("[A/B\\C]"); // a second PASS rewrites the same value
    EXPECT_TRUE(hostile.WasUdiSubmitted("[A/B\\C]"));
    EXPECT_FALSE(hostile.WasUdiSubmitted("[A"));
    EXPECT_FALSE(plain.WasUdiSubmitted("[A/B\\C]"));
    EXPECT_EQ(store.ValueNames(hostile.KeyPath()).size(), 1u);
    EXPECT_EQ(store.ValueNames("Submitted UDIs"), std::vector<std::string>{});
    EXPECT_EQ(store.ReadSetting(hostile.KeyPath() + "/" + EscapeKeyText("[A/B\\C]")), "NOT_SET");
    const auto debug = log.Window(LogWindowId::Debug).Texts();
    EXPECT_NE(std::find(debug.begin(), debug.end(), " > UDI has been found"), debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Writing UDI to REG : [A/B\\C]"), debug.end());
}

// The mark taken before sending: only the first claim of a disc wins; a claim taken back reads as not
// submitted and can be claimed again; a disc stored after PASS is never claimed again.
TEST(SubmittedUdis, OneClaimPerDiscUntilItIsTakenBack) {
    QTemporaryDir folder;
    QtSettingsStore store(folder.filePath("Tavrel.conf"));
    QtSettingsStore otherProgram(folder.filePath("Tavrel.conf"));
    LogOutput log;
    SubmittedUdis mine(store, log, "[TAVREL DVD-RW]", "[1.00]");
    SubmittedUdis theirs(otherProgram, log, "[TAVREL DVD-RW]", "[1.00]");
    EXPECT_TRUE(mine.ClaimUdi("[DVD+R:MCC-004-000]"));
    EXPECT_FALSE(theirs.ClaimUdi("[DVD+R:MCC-004-000]")) << "the other program's store sees the mark";
    EXPECT_TRUE(theirs.WasUdiSubmitted("[DVD+R:MCC-004-000]"));
    mine.ReleaseUdi("[DVD+R:MCC-004-000]");
    EXPECT_FALSE(theirs.WasUdiSubmitted("[DVD+R:MCC-004-000]"));
    EXPECT_TRUE(theirs.ClaimUdi("[DVD+R:MCC-004-000]"));
    theirs.RememberSubmittedUdi("[DVD+R:MCC-004-000]");
    EXPECT_FALSE(mine.ClaimUdi("[DVD+R:MCC-004-000]"));
    EXPECT_EQ(store.ReadSetting(mine.KeyPath() + "/" + EscapeKeyText("[DVD+R:MCC-004-000]")), "NOT_SET");
}

TEST(SubmittedUdis, OneGroupPerDriveAndFirmware) {
    test::FakeSettings settings;
    LogOutput log;
    SubmittedUdis first(settings, log, "[TAVREL DVD-RW]", "[1.00]");
    SubmittedUdis newerFirmware(settings, log, "[TAVREL DVD-RW]", "[1.01]");
    first.RememberSubmittedUdi("[MCC 003]");
    EXPECT_TRUE(first.WasUdiSubmitted("[MCC 003]"));
    EXPECT_FALSE(newerFirmware.WasUdiSubmitted("[MCC 003]"));
    EXPECT_EQ(first.KeyPath(), "Submitted UDIs/[TAVREL DVD-RW][1.00]");
}

} // namespace
