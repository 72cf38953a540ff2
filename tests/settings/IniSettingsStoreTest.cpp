// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt-free settings store on QSettings' INI file: values, names, the file's place, writes that merge,
// locks across processes, and outside files that are broken or hostile.
#include "settings/IniSettingsStore.h"

#include "SettingsFileRig.h"
#include "settings/LoadSettings.h"
#include "settings/SettingsFileLock.h"
#include "settings/SettingsFilePaths.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace tavrel;
using namespace tavrel::test;

namespace {

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

TEST(IniSettingsStore, RoundTripsTextAndMakesRegistryFormGuids) {
    TempFolder folder;
    const std::string file = folder / "Tavrel.conf";
    {
        IniSettingsStore store(file);
        EXPECT_EQ(store.ReadSetting("DiscardHeader"), "");
        EXPECT_TRUE(store.WriteSetting("DiscardHeader", "NO"));
        EXPECT_TRUE(store.WriteSetting("Odd=Name/With\\Slashes", "%s %n"));
        EXPECT_TRUE(store.WriteSetting("Empty", ""));
        EXPECT_EQ(store.ReadSetting("DiscardHeader"), "NO");
        const std::string guid = store.CreateGuidString();
        EXPECT_TRUE(std::regex_match(guid, std::regex("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                                      "[0-9A-F]{12}\\}$")))
            << guid;
        EXPECT_NE(store.CreateGuidString(), guid);
    }
    IniSettingsStore reopened(file);
    EXPECT_EQ(reopened.ReadSetting("DiscardHeader"), "NO");
    EXPECT_EQ(reopened.ReadSetting("Odd=Name/With\\Slashes"), "%s %n");
    EXPECT_EQ(reopened.ReadSetting("/Odd=Name//With\\Slashes/"), "%s %n"); // names normalised as QSettings does
    EXPECT_EQ(reopened.ValueNames(""), (std::vector<std::string>{"DiscardHeader", "Empty"}));
    EXPECT_EQ(ReadWholeFile(file), "[General]\nDiscardHeader=NO\nEmpty=\n\n[Odd%3DName]\nWith%5CSlashes=%s %n\n");
    EXPECT_FALSE(reopened.WriteSetting("", "x"));
    EXPECT_FALSE(reopened.WriteSetting("//", "x"));
    EXPECT_EQ(reopened.ReadSetting(""), "");
}

// A write that changes nothing leaves the file alone; a change replaces it once.
TEST(IniSettingsStore, WritesOnlyWhatChanges) {
    TempFolder folder;
    const std::string file = folder / "Tavrel.conf";
    IniSettingsStore store(file);
    ASSERT_TRUE(store.WriteSetting("ActiveButtonImage", "1"));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_TRUE(store.WriteSetting("ActiveButtonImage", "1"));
    EXPECT_EQ(store.UpdateSetting("ActiveButtonImage", [](const std::string& text) { return text; }), "1");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(store.WriteSetting("ActiveButtonImage", "2"));
    EXPECT_EQ(IniSettingsStore(file).ReadSetting("ActiveButtonImage"), "2");
    EXPECT_FALSE(Exists(file + ".lock")); // released
}

// A write changes its key only: the keys and values other programs wrote stay, whatever their type.
TEST(IniSettingsStore, WritesKeepOtherKeysAndSeeOtherWriters) {
    TempFolder folder;
    const std::string file = folder / "Tavrel.conf";
    WriteWholeFile(file, "[General]\nWindowGeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\nList=a, b\n"
                         "\n[Submitted%20UDIs]\nDrive%201=x\n");
    IniSettingsStore store(file);
    EXPECT_EQ(store.ReadSetting("WindowGeometry"), ""); // not text
    EXPECT_EQ(store.ReadSetting("List"), "");
    EXPECT_EQ(store.ValueNames("Submitted UDIs"), std::vector<std::string>{"Drive 1"});
    // Another program rewrites the file meanwhile; the store sees it.
    WriteWholeFile(file, ReadWholeFile(file) + "Drive%202=y\n");
    EXPECT_EQ(store.ReadSetting("Submitted UDIs/Drive 2"), "y");
    ASSERT_TRUE(store.WriteSetting("IdentifyCount", "3"));
    EXPECT_EQ(ReadWholeFile(file), "[General]\nIdentifyCount=3\nList=a, b\n"
                                   "WindowGeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n"
                                   "\n[Submitted%20UDIs]\nDrive%201=x\nDrive%202=y\n");
}

// QSettings::childKeys: the names directly in the group, sorted by UTF-16 code units (not UTF-8 bytes:
// U+1F600 sorts before U+FF5E).
TEST(IniSettingsStore, ValueNamesInQSettingsOrder) {
    TempFolder folder;
    IniSettingsStore store(folder / "Tavrel.conf");
    for (const char* name : {"b", "B", "_", "a", "\xC3\xA9", "\xEF\xBD\x9E", "\xF0\x9F\x98\x80", "sub/x"})
        ASSERT_TRUE(store.WriteSetting(std::string("Submitted UDIs/Drive/") + name, "NOT_SET"));
    EXPECT_EQ(store.ValueNames("Submitted UDIs/Drive"),
              (std::vector<std::string>{"B", "_", "a", "b", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"}));
    EXPECT_EQ(store.ValueNames("/Submitted UDIs//Drive/"), store.ValueNames("Submitted UDIs/Drive"));
    EXPECT_EQ(store.ValueNames("Submitted UDIs/Drive/sub"), std::vector<std::string>{"x"});
    EXPECT_TRUE(store.ValueNames("Submitted UDIs").empty());
    EXPECT_TRUE(store.ValueNames("none").empty());
}

// The file QSettings uses: XDG_CONFIG_HOME (relative to the working folder when relative), else
// $HOME/.config, else /.config; cleaned; then the fallbacks it reads.
TEST(IniSettingsStore, FindsTheUsersFileAsQSettings) {
    ScopedEnvironment environment({"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"});
    const std::string cwd = std::filesystem::current_path().string();
    struct Row {
        const char* name;
        const char* home; // nullptr: unset
        const char* configHome;
        const char* configDirs;
        std::vector<std::string> files;
    };
    const Row rows[] = {
        {"XDG_CONFIG_HOME",
         "/h",
         "/x/conf",
         nullptr,
         {"/x/conf/T/A.conf", "/x/conf/T.conf", "/etc/xdg/T/A.conf", "/etc/xdg/T.conf"}},
        {"HOME", "/h/", "", "", {"/h/.config/T/A.conf", "/h/.config/T.conf", "/etc/xdg/T/A.conf", "/etc/xdg/T.conf"}},
        {"no HOME",
         nullptr,
         nullptr,
         nullptr,
         {"/.config/T/A.conf", "/.config/T.conf", "/etc/xdg/T/A.conf", "/etc/xdg/T.conf"}},
        {"cleaned",
         "/h",
         "/x//y/../z/",
         nullptr,
         {"/x/z/T/A.conf", "/x/z/T.conf", "/etc/xdg/T/A.conf", "/etc/xdg/T.conf"}},
        {"relative",
         "/h",
         "rel",
         "d1::/d2",
         {cwd + "/rel/T/A.conf", cwd + "/rel/T.conf", cwd + "/d1/T/A.conf", "/T/A.conf", "/d2/T/A.conf",
          cwd + "/d1/T.conf", "/T.conf", "/d2/T.conf"}},
    };
    for (const Row& row : rows) {
        const auto set = [&](const char* name, const char* value) {
            if (value)
                ScopedEnvironment::Set(name, value);
            else
                ScopedEnvironment::Unset(name);
        };
        set("HOME", row.home);
        set("XDG_CONFIG_HOME", row.configHome);
        set("XDG_CONFIG_DIRS", row.configDirs);
        const SettingsFiles files = UserSettingsFiles("T", "A");
        std::vector<std::string> all{files.Writable};
        all.insert(all.end(), files.Fallbacks.begin(), files.Fallbacks.end());
        EXPECT_EQ(all, row.files) << row.name;
    }
}

// The user's file is read first, the fallbacks where it has no value; writes go to the user's file.
TEST(IniSettingsStore, ReadsFallbackFilesWhereTheUsersFileHasNoValue) {
    ScopedEnvironment environment({"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"});
    TempFolder folder;
    ScopedEnvironment::Set("XDG_CONFIG_HOME", (folder / "home").string());
    ScopedEnvironment::Set("XDG_CONFIG_DIRS", (folder / "system").string());
    std::filesystem::create_directories(folder / "system/Tavrel");
    WriteWholeFile(folder / "system/Tavrel/Tavrel.conf", "[General]\nServerAddress=system\nA=system\nList=1, 2\n");
    WriteWholeFile(folder / "system/Tavrel.conf", "[General]\nServerAddress=organisation\nB=organisation\n");
    IniSettingsStore store;
    EXPECT_EQ(store.FileName(), (folder / "home/Tavrel/Tavrel.conf").string());
    EXPECT_EQ(store.ReadSetting("ServerAddress"), "system");
    EXPECT_EQ(store.ReadSetting("B"), "organisation");
    EXPECT_TRUE(store.WriteSetting("A", "system")); // the same text: nothing written
    EXPECT_FALSE(Exists(store.FileName()));
    EXPECT_TRUE(store.WriteSetting("ServerAddress", "user"));
    EXPECT_EQ(store.ReadSetting("ServerAddress"), "user");
    EXPECT_EQ(store.ValueNames(""), (std::vector<std::string>{"A", "B", "List", "ServerAddress"}));
    EXPECT_EQ(ReadWholeFile(store.FileName()), "[General]\nServerAddress=user\n");
}

// The first write makes the folders; a new file gets 0666 less the umask, an existing one keeps its
// mode; a symbolic link stays and its target is replaced.
TEST(IniSettingsStore, CreatesFoldersAndKeepsModesAndLinks) {
    TempFolder folder;
    const std::string file = folder / "config/Tavrel/Tavrel.conf";
    const mode_t previous = ::umask(027);
    EXPECT_TRUE(IniSettingsStore(file).WriteSetting("a", "1"));
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    EXPECT_TRUE(IniSettingsStore(file).WriteSetting("a", "2"));
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0604u);

    const std::string link = folder / "link.conf";
    std::filesystem::create_symlink("config/Tavrel/Tavrel.conf", link);
    EXPECT_TRUE(IniSettingsStore(link).WriteSetting("b", "3"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(IniSettingsStore(file).ReadSetting("b"), "3");
}

// A file that is too large, not a regular file or unreadable reads as empty and is never written over.
TEST(IniSettingsStore, NeverWritesOverAFileItCannotRead) {
    TempFolder folder;
    const std::string large = folder / "large.conf";
    const std::string content = "[General]\nIdentifyCount=7\n" + std::string(SettingsFileLimit, ';') + "\n";
    WriteWholeFile(large, content);
    {
        IniSettingsStore store(large);
        EXPECT_EQ(store.ReadSetting("IdentifyCount"), "");
        EXPECT_FALSE(store.WriteSetting("IdentifyCount", "8"));
        EXPECT_EQ(store.UpdateSetting("IdentifyCount", [](const std::string& text) { return text + "1"; }), "1");
        EXPECT_EQ(ReadWholeFile(large), content);
    }
    const std::string fifo = folder / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = folder / "directory.conf";
    std::filesystem::create_directory(directory);
    for (const std::string& path : {fifo, directory}) {
        IniSettingsStore store(path); // a FIFO without a writer is never waited on
        EXPECT_EQ(store.ReadSetting("a"), "") << path;
        EXPECT_FALSE(store.WriteSetting("a", "1")) << path;
    }
    EXPECT_FALSE(IniSettingsStore("/proc/version/Tavrel.conf").WriteSetting("a", "1")); // no folder can be made
}

// Hostile files: read without crashing, the readable values read, and a write keeps them readable.
TEST(IniSettingsStore, HostileFilesReadSafely) {
    struct Row {
        const char* name;
        std::string file;
        const char* key;
        std::string text;
    };
    const Row rows[] = {
        {"NUL bytes", std::string("\0\0[General]\nk=v\0w\n", 19), "k", std::string("v\0w", 3)},
        {"invalid UTF-8 name", "[\xFF]\nk=1\n", "\xEF\xBF\xBD/k", "1"},
        {"bad escapes", "k=a\\qb\\x\\8c\\", "k", "abc"},
        {"a value running to the end", "k=\"open\n[General]\nj=1\n", "j", ""},
        {"a huge line", "k=" + std::string(3 << 20, 'v') + "\nj=2\n", "j", "2"},
        {"only junk", std::string(1000, '['), "k", ""},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const std::string file = folder / "Tavrel.conf";
        WriteWholeFile(file, row.file);
        IniSettingsStore store(file);
        EXPECT_EQ(store.ReadSetting(row.key), row.text) << row.name;
        EXPECT_TRUE(store.WriteSetting("Written", "yes")) << row.name;
        IniSettingsStore reopened(file);
        EXPECT_EQ(reopened.ReadSetting(row.key), row.text) << row.name;
        EXPECT_EQ(reopened.ReadSetting("Written"), "yes") << row.name;
    }
}

// N updates from several processes at once, and from a store left open meanwhile, add exactly N; keys
// written at the same time by other processes all stay.
TEST(IniSettingsStore, ParallelProcessesCountEveryIdentification) {
    TempFolder folder;
    const std::string file = folder / "config/Tavrel.conf";
    IniSettingsStore window(file);
    std::int32_t windowCounter = LoadSettings(window).IdentifyCounter;
    constexpr int Processes = 16;
    constexpr int EachCounts = 5;
    const std::vector<pid_t> children = StartChildren(Processes, [&](int i) {
        IniSettingsStore store(file);
        LoadedSettings loaded = LoadCommandLineSettings(store);
        for (int n = 0; n < EachCounts; ++n)
            IncrementIdentifyCount(store, loaded.IdentifyCounter);
        return store.WriteSetting("Children/" + std::to_string(i), loaded.InstallationID) ? 0 : 1;
    });
    IncrementIdentifyCount(window, windowCounter);
    WaitForChildren(children);
    IncrementIdentifyCount(window, windowCounter);
    EXPECT_EQ(windowCounter, Processes * EachCounts + 2);
    IniSettingsStore reopened(file);
    EXPECT_EQ(reopened.ReadSetting("IdentifyCount"), std::to_string(Processes * EachCounts + 2));
    EXPECT_EQ(reopened.ValueNames("Children").size(), static_cast<std::size_t>(Processes));
    for (const std::string& name : reopened.ValueNames("Children"))
        EXPECT_EQ(reopened.ReadSetting("Children/" + name), reopened.ReadSetting("InstallationID")) << name;
}

// A lock left behind is taken over the way QLockFile takes it over; a live holder is waited for.
TEST(SettingsFileLock, RecoversStaleLocksAndWaitsForLiveOnes) {
    TempFolder folder;
    const std::string file = folder / "Tavrel.conf";
    const std::string lock = file + ".lock";
    std::string owner = SettingsFileLock::OwnerText();
    const std::string rest = owner.substr(owner.find('\n'));
    struct Row {
        const char* name;
        std::string content;
        int ageSeconds;
    };
    const Row rows[] = {
        {"a process that is gone", std::to_string(EndedProcessId()) + rest, 0},
        {"another boot",
         std::to_string(::getpid()) + rest.substr(0, rest.size() - 37) +
             "00000000-0000-0000-0000-"
             "000000000000\n",
         0},
        {"another program under a live pid",
         std::to_string(::getppid()) + "\nno-such-program\n" + rest.substr(rest.find('\n', 1) + 1), 0},
        {"unreadable, older than 30 s", "garbage", 60},
    };
    for (const Row& row : rows) {
        WriteWholeFile(lock, row.content);
        if (row.ageSeconds > 0) {
            struct timeval times[2] = {};
            times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - row.ageSeconds;
            ASSERT_EQ(::utimes(lock.c_str(), times), 0);
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(IniSettingsStore(file).WriteSetting("k", row.name)) << row.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.name;
        EXPECT_FALSE(Exists(lock)) << row.name;
        EXPECT_FALSE(Exists(lock + ".rmlock")) << row.name;
    }

    // A fresh lock file nobody can vouch for is not taken before it is 30 s old.
    WriteWholeFile(lock, "garbage");
    SettingsFileLock waiting(lock);
    EXPECT_FALSE(waiting.Acquire(std::chrono::milliseconds(100)));
    ::unlink(lock.c_str());

    // A live holder (a child process) is waited for, then the write goes through.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::vector<pid_t> holder = StartChildren(1, [&](int) {
        SettingsFileLock held(lock);
        if (!held.Acquire(std::chrono::seconds(5)))
            return 1;
        char byte = 'x';
        (void)!::write(ready[1], &byte, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 0;
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    SettingsFileLock probe(lock);
    EXPECT_FALSE(probe.Acquire(std::chrono::milliseconds(20)));
    EXPECT_TRUE(IniSettingsStore(file).WriteSetting("k", "after the holder"));
    WaitForChildren(holder);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(IniSettingsStore(file).ReadSetting("k"), "after the holder");
}
