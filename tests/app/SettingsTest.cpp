// The stored settings: defaults, parsing rules, the button picture cycle and the store on QSettings.
#include "support/FakeSettings.h"

#include "ui/settings/LoadSettings.h"
#include "ui/settings/QtSettingsStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

TEST(LoadSettings, FirstStartWithAnEmptyStore) {
    FakeSettings settings;
    const LoadedSettings loaded = LoadSettings(settings);
    EXPECT_TRUE(loaded.Options.DiscardHeader);
    EXPECT_FALSE(loaded.Options.AttachMediaBlock);
    EXPECT_FALSE(loaded.Options.AttachDriveCapabilities);
    EXPECT_FALSE(loaded.Options.ReduceTransferLength);
    EXPECT_FALSE(loaded.Options.AttachDunmereFormat);
    EXPECT_EQ(loaded.ButtonImage, 1);
    EXPECT_EQ(settings.Values["ActiveButtonImage"], "1");
    EXPECT_EQ(loaded.InstallationID, "{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(settings.Values["InstallationID"], loaded.InstallationID);
    EXPECT_EQ(loaded.IdentifyCounter, 0);
}

TEST(LoadSettings, ValuesAndTheirParsingRules) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> values;
        int image;
        bool discardHeader;
        bool partial;
        std::int32_t count;
    };
    const Row rows[] = {
        {"cycling from 3 wraps to 1", {{"CycleButtonImage", "1"}, {"ActiveButtonImage", "3"}}, 1, true, false, 0},
        {"cycling from 2 gives 3", {{"CycleButtonImage", "1"}, {"ActiveButtonImage", "2"}}, 3, true, false, 0},
        {"picture 7 gives 1", {{"ActiveButtonImage", "7"}}, 1, true, false, 0},
        {"picture text gives 1", {{"ActiveButtonImage", "two"}}, 1, true, false, 0},
        {"lower-case no keeps the header option on", {{"DiscardHeader", "no"}}, 1, true, false, 0},
        {"NO turns it off", {{"DiscardHeader", "NO"}, {"ForceSmallTransferLength", "YES"}}, 1, false, true, 0},
        {"lower-case yes is not YES", {{"ForceSmallTransferLength", "yes"}}, 1, true, false, 0},
        {"count", {{"IdentifyCount", "41"}}, 1, true, false, 41},
        {"count with junk", {{"IdentifyCount", "41x"}}, 1, true, false, 0},
        {"count too large", {{"IdentifyCount", "99999999999"}}, 1, true, false, 0},
        {"negative count", {{"IdentifyCount", "-5"}}, 1, true, false, -5},
    };
    for (const Row& row : rows) {
        FakeSettings settings;
        settings.Values = row.values;
        const LoadedSettings loaded = LoadSettings(settings);
        EXPECT_EQ(loaded.ButtonImage, row.image) << row.name;
        EXPECT_EQ(settings.Values["ActiveButtonImage"], std::to_string(row.image)) << row.name;
        EXPECT_EQ(loaded.Options.DiscardHeader, row.discardHeader) << row.name;
        EXPECT_EQ(loaded.Options.ReduceTransferLength, row.partial) << row.name;
        EXPECT_EQ(loaded.IdentifyCounter, row.count) << row.name;
    }
}

TEST(LoadSettings, NotAvailableInstallationIdIsStoredAndKept) {
    FakeSettings settings;
    settings.GuidFails = true;
    EXPECT_EQ(LoadSettings(settings).InstallationID, "NOT_AVAILABLE");
    settings.GuidFails = false;
    EXPECT_EQ(LoadSettings(settings).InstallationID, "NOT_AVAILABLE");
}

TEST(LoadSettings, IncrementIdentifyCountStoresTheNewCount) {
    FakeSettings settings;
    std::int32_t counter = 9;
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(settings.Values["IdentifyCount"], "10");
    counter = INT32_MAX;
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(counter, INT32_MIN);
}

TEST(QtSettingsStore, RoundTripsTextAndMakesRegistryFormGuids) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("Tavrel.conf");
    {
        QtSettingsStore store(file);
        EXPECT_EQ(store.ReadSetting("DiscardHeader"), "");
        EXPECT_TRUE(store.WriteSetting("DiscardHeader", "NO"));
        EXPECT_TRUE(store.WriteSetting("Odd=Name/With\\Slashes", "%s %n"));
        const QString guid = QString::fromStdString(store.CreateGuidString());
        EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                        .match(guid)
                        .hasMatch())
            << guid.toStdString();
    }
    QtSettingsStore reopened(file);
    EXPECT_EQ(reopened.ReadSetting("DiscardHeader"), "NO");
    EXPECT_EQ(reopened.ReadSetting("Odd=Name/With\\Slashes"), "%s %n");
    // A value that is not text (a list written by hand) reads as missing, so its default applies.
    QSettings raw(file, QSettings::IniFormat);
    raw.setValue("IdentifyCount", QStringList{"1", "2"});
    raw.sync();
    QtSettingsStore again(file);
    EXPECT_EQ(again.ReadSetting("IdentifyCount"), "");
}
