// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings: defaults, parsing rules, the button picture cycle and the store on QSettings.
#include "support/FakeSettings.h"

#include "settings/LoadSettings.h"
#include "settings/QtSettingsStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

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
    settings.Values["IdentifyCount"] = "9";
    std::int32_t counter = 9;
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(settings.Values["IdentifyCount"], "10");
    settings.Values["IdentifyCount"] = std::to_string(INT32_MAX);
    counter = INT32_MAX;
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(counter, INT32_MIN);
}

// The count is what is stored now plus one: another process's identifications in the meantime count.
TEST(LoadSettings, IncrementIdentifyCountAddsToWhatIsStoredNow) {
    FakeSettings settings;
    std::int32_t counter = LoadSettings(settings).IdentifyCounter;
    settings.Values["IdentifyCount"] = "7"; // written by command-line runs while the window was open
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(settings.Values["IdentifyCount"], "8");
    settings.Values["IdentifyCount"] = "junk";
    IncrementIdentifyCount(settings, counter);
    EXPECT_EQ(settings.Values["IdentifyCount"], "1");
}

// The command-line tool reads the settings and writes only the installation identifier, once.
TEST(LoadSettings, CommandLineStartWritesOnlyTheFirstIdentifier) {
    FakeSettings settings;
    settings.Values = {{"CycleButtonImage", "1"}, {"ActiveButtonImage", "2"}, {"ForceSmallTransferLength", "YES"}};
    const LoadedSettings first = LoadCommandLineSettings(settings);
    EXPECT_EQ(settings.Written, std::vector<std::string>{"InstallationID"});
    EXPECT_EQ(first.ButtonImage, 2); // as stored: the picture cycles per start of the window only
    EXPECT_TRUE(first.Options.ReduceTransferLength);
    settings.Written.clear();
    EXPECT_EQ(LoadCommandLineSettings(settings).InstallationID, first.InstallationID);
    EXPECT_TRUE(ReadStoredSettings(settings).Options.CycleButtonImage);
    EXPECT_TRUE(settings.Written.empty());
    EXPECT_EQ(settings.Values["ActiveButtonImage"], "2");
}

TEST(SettingsTable, EveryKeyParsesByItsRule) {
    struct Row {
        const char* name;
        const char* stored; // nullptr: missing
        bool on;
        std::int64_t number;
    };
    const Row rows[] = {
        {"AttachMediaBlock", nullptr, false, 0},
        {"AttachMediaBlock", "YES", true, 0},
        {"AttachMediaBlock", "yes", false, 0},
        {"DiscardHeader", nullptr, true, 0},
        {"DiscardHeader", "no", true, 0},
        {"DiscardHeader", "NO", false, 0},
        {"CheckForUpdate", nullptr, true, 0},
        {"CheckForUpdate", "NO", false, 0},
        {"ForceSmallTransferLength", "YES", true, 0},
        {"CycleButtonImage", "2", true, 2},
        {"CycleButtonImage", "x", false, 0},
        {"ActiveButtonImage", nullptr, true, 1},
        {"ActiveButtonImage", "+3", true, 3},
        {"IdentifyCount", "99999999999", false, 0},
        {"IdentifyCount", "-5", true, -5},
        {"IdentifyCount", " 5", false, 0},
    };
    for (const Row& row : rows) {
        SettingValues values;
        if (row.stored)
            values.Set(row.name, row.stored);
        EXPECT_EQ(values.IsOn(row.name), row.on) << row.name << "=" << (row.stored ? row.stored : "<missing>");
        EXPECT_EQ(values.Number(row.name), row.number) << row.name << "=" << (row.stored ? row.stored : "<missing>");
    }
    for (const SettingKey& key : SettingKeys)
        EXPECT_EQ(FindSettingKey(key.Name), &key);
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

// A write that changes nothing leaves the file alone; a change is written once.
TEST(QtSettingsStore, WritesOnlyWhatChanges) {
    QTemporaryDir folder;
    const QString file = folder.filePath("Tavrel.conf");
    QtSettingsStore store(file);
    ASSERT_TRUE(store.WriteSetting("ActiveButtonImage", "1"));
    struct stat before {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &before), 0);
    EXPECT_TRUE(store.WriteSetting("ActiveButtonImage", "1"));
    struct stat after {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino); // a write replaces the file; none happened
    EXPECT_TRUE(store.WriteSetting("ActiveButtonImage", "2"));
    EXPECT_EQ(QtSettingsStore(file).ReadSetting("ActiveButtonImage"), "2");
}

namespace {

// Starts `count` child processes that each run `body` with their number and end; their ids.
std::vector<pid_t> StartProcesses(int count, const std::function<void(int)>& body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child == 0) {
            body(i);
            std::_Exit(0);
        }
        if (child > 0)
            children.push_back(child);
    }
    return children;
}

void WaitForProcesses(const std::vector<pid_t>& children) {
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

} // namespace

// N identifications from several processes at once, and from a store that stayed open meanwhile,
// add exactly N.
TEST(QtSettingsStore, ParallelProcessesCountEveryIdentification) {
    QTemporaryDir folder;
    const QString file = folder.filePath("Tavrel.conf");
    QtSettingsStore window(file); // a window left open, with its own view of the file
    std::int32_t windowCounter = LoadSettings(window).IdentifyCounter;
    constexpr int Processes = 20;
    constexpr int EachCounts = 5;
    const std::vector<pid_t> children = StartProcesses(Processes, [&](int) {
        QtSettingsStore store(file);
        std::int32_t counter = LoadCommandLineSettings(store).IdentifyCounter;
        for (int n = 0; n < EachCounts; ++n)
            IncrementIdentifyCount(store, counter);
    });
    IncrementIdentifyCount(window, windowCounter);
    WaitForProcesses(children);
    IncrementIdentifyCount(window, windowCounter);
    EXPECT_EQ(windowCounter, Processes * EachCounts + 2);
    EXPECT_EQ(QtSettingsStore(file).ReadSetting("IdentifyCount"), std::to_string(Processes * EachCounts + 2));
}

// Processes that start at once on a machine where the settings folder does not exist yet agree on
// one installation identifier, and count every identification.
TEST(QtSettingsStore, ParallelFirstRunsShareOneIdentifier) {
    QTemporaryDir folder;
    const QString file = folder.filePath("config/Tavrel/Tavrel.conf");
    constexpr int Processes = 20;
    WaitForProcesses(StartProcesses(Processes, [&](int i) {
        QtSettingsStore store(file);
        LoadedSettings loaded = LoadCommandLineSettings(store);
        IncrementIdentifyCount(store, loaded.IdentifyCounter);
        std::ofstream(folder.filePath(QStringLiteral("id-%1").arg(i)).toStdString()) << loaded.InstallationID;
    }));
    QtSettingsStore store(file);
    const std::string stored = store.ReadSetting("InstallationID");
    EXPECT_EQ(stored.size(), 38u);
    for (int i = 0; i < Processes; ++i) {
        std::string used;
        std::ifstream(folder.filePath(QStringLiteral("id-%1").arg(i)).toStdString()) >> used;
        EXPECT_EQ(used, stored) << "process " << i;
    }
    EXPECT_EQ(store.ReadSetting("IdentifyCount"), std::to_string(Processes));
}
