// SPDX-License-Identifier: GPL-3.0-or-later
// IniSettingsStore and QSettings (through QtSettingsStore) on one file: each reads what the other wrote,
// both write the same bytes, they find the same file, their locks exclude each other, and updates from
// processes of both kinds all count.
#include "settings/IniFileFormat.h"
#include "settings/IniSettingsStore.h"
#include "settings/LoadSettings.h"
#include "settings/QtSettingsStore.h"
#include "settings/SettingsFileLock.h"
#include "settings/Utf16Text.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include "SettingsFileRig.h"

#include <QLockFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <type_traits>

using namespace tavrel;
using namespace tavrel::test;

namespace {

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

struct NamedValue {
    const char* what;
    std::string name;
    std::string text;
    std::string readsAs; // what both stores read back (QString::fromUtf8 drops a leading byte order mark)
};

// Names and values with every character class the escaping treats apart.
const std::vector<NamedValue>& NamedValues() {
    static const std::vector<NamedValue> rows = {
        {"plain", "DiscardHeader", "NO", "NO"},
        {"group and name", "Submitted UDIs/[HL-DT-ST DVDRAM GH24NSD1] (LG00)", "NOT_SET", "NOT_SET"},
        {"two groups", "a/b/c", "deep", "deep"},
        {"spaces", "with space", "a b", "a b"},
        {"percent", "per%cent", "%s %n", "%s %n"},
        {"equals, semicolon, comma", "eq=ual;semi,comma", "a=b;c,d", "a=b;c,d"},
        {"quotes", "quo\"te", "q\"uote\"", "q\"uote\""},
        {"backslash", "back\\slash", "back\\slash\\", "back\\slash\\"},
        {"non-ASCII", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"leading and trailing spaces", " lead and trail ", " lead and trail ", " lead and trail "},
        {"empty value", "Empty", "", ""},
        {"line breaks and tabs", "Breaks", "line\nbreak\r\ttab", "line\nbreak\r\ttab"},
        {"control bytes and hex digits", "Controls",
         std::string("\x01\x1f"
                     "1a\x7f",
                     6),
         std::string("\x01\x1f"
                     "1a\x7f",
                     6)},
        {"NUL", "Nul",
         std::string("a\0"
                     "1",
                     3),
         std::string("a\0"
                     "1",
                     3)},
        {"at signs", "At", "@at", "@at"},
        {"doubled at", "AtAt", "@@double", "@@double"},
        {"type spellings", "Types", "@Variant(x)", "@Variant(x)"},
        {"byte array spelling", "Bytes", "@ByteArray(x)", "@ByteArray(x)"},
        {"rectangle spelling", "Rect", "@Rect(1 2 3 4)", "@Rect(1 2 3 4)"},
        {"string spelling", "String", "@String(x)", "@String(x)"},
        {"invalid spelling", "Invalid", "@Invalid()", "@Invalid()"},
        {"a key named general", "general", "g", "g"},
        {"a group named General", "General/x", "G", "G"},
        {"byte order mark", "Bom",
         "\xEF\xBB\xBF"
         "bom",
         "bom"},
        {"invalid UTF-8", "Bad\xFF",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a long value", "Long", std::string(5000, 'x'), std::string(5000, 'x')},
    };
    return rows;
}

// The groups of the table's names, and the root.
std::set<std::string> Groups() {
    std::set<std::string> groups{""};
    for (const NamedValue& row : NamedValues())
        for (std::size_t slash = row.name.find('/'); slash != std::string::npos; slash = row.name.find('/', slash + 1))
            groups.insert(row.name.substr(0, slash));
    return groups;
}

} // namespace

// What IniSettingsStore writes, QSettings reads; both write the same bytes for the same changes.
TEST(IniQtInterop, QSettingsReadsWhatIniSettingsStoreWrote) {
    TempFolder folder;
    const auto iniFile = folder / "ini.conf";
    const auto qtFile = folder / "qt.conf";
    for (const NamedValue& row : NamedValues()) {
        EXPECT_TRUE(IniSettingsStore(iniFile).WriteSetting(row.name, row.text)) << row.what;
        EXPECT_TRUE(QtSettingsStore(Q(qtFile)).WriteSetting(row.name, row.text)) << row.what;
    }
    EXPECT_EQ(ReadWholeFile(iniFile), ReadWholeFile(qtFile));
    QtSettingsStore qt(Q(iniFile));
    for (const NamedValue& row : NamedValues())
        EXPECT_EQ(qt.ReadSetting(row.name), row.readsAs) << row.what;
    IniSettingsStore ini(iniFile);
    for (const std::string& group : Groups())
        EXPECT_EQ(ini.ValueNames(group), qt.ValueNames(group)) << group;
}

// What QSettings writes, IniSettingsStore reads, names in the same order.
TEST(IniQtInterop, IniSettingsStoreReadsWhatQSettingsWrote) {
    TempFolder folder;
    const auto file = folder / "Tavrel.conf";
    {
        QtSettingsStore qt(Q(file));
        for (const NamedValue& row : NamedValues())
            EXPECT_TRUE(qt.WriteSetting(row.name, row.text)) << row.what;
    }
    IniSettingsStore ini(file);
    QtSettingsStore qt(Q(file));
    for (const NamedValue& row : NamedValues())
        EXPECT_EQ(ini.ReadSetting(row.name), row.readsAs) << row.what;
    for (const std::string& group : Groups())
        EXPECT_EQ(ini.ValueNames(group), qt.ValueNames(group)) << group;
    // A write changes one key: QSettings still reads every other value of its own.
    ASSERT_TRUE(ini.WriteSetting("IdentifyCount", "12"));
    QtSettingsStore reopened(Q(file));
    for (const NamedValue& row : NamedValues())
        EXPECT_EQ(reopened.ReadSetting(row.name), row.readsAs) << row.what;
    EXPECT_EQ(reopened.ReadSetting("IdentifyCount"), "12");
}

// Writes of both stores in turn on one file, with a QSettings left open between them (the window):
// no value is lost, and both read the same.
TEST(IniQtInterop, InterleavedWritesOfBothStoresAllStay) {
    TempFolder folder;
    const auto file = folder / "Tavrel.conf";
    QtSettingsStore window(Q(file));
    IniSettingsStore cli(file);
    const std::vector<NamedValue>& rows = NamedValues();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SettingsAccess& writer = i % 2 == 0 ? static_cast<SettingsAccess&>(window) : cli;
        EXPECT_TRUE(writer.WriteSetting(rows[i].name, rows[i].text)) << rows[i].what;
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // QSettings notices changes by time and size
    }
    EXPECT_EQ(window.UpdateSetting("IdentifyCount", [](const std::string& text) { return text + "1"; }), "1");
    EXPECT_EQ(cli.UpdateSetting("IdentifyCount", [](const std::string& text) { return text + "2"; }), "12");
    QtSettingsStore qt(Q(file));
    IniSettingsStore ini(file);
    for (const NamedValue& row : rows) {
        EXPECT_EQ(qt.ReadSetting(row.name), row.readsAs) << row.what;
        EXPECT_EQ(ini.ReadSetting(row.name), row.readsAs) << row.what;
    }
    EXPECT_EQ(qt.ReadSetting("IdentifyCount"), "12");
}

// QSettings notices another writer's file by its size and its time in milliseconds: a value rewritten
// at once with the same length by IniSettingsStore is still seen by the window's next sync, which would
// otherwise write its old view back over it.
TEST(IniQtInterop, SameSizeRewritesAreSeenByQSettings) {
    TempFolder folder;
    const auto file = folder / "Tavrel.conf";
    QtSettingsStore window(Q(file));
    IniSettingsStore cli(file);
    for (int i = 10; i < 40; ++i) {
        ASSERT_TRUE(window.WriteSetting("IdentifyCount", "a" + std::to_string(i)));
        ASSERT_TRUE(cli.WriteSetting("IdentifyCount", "b" + std::to_string(i)));
        ASSERT_TRUE(window.WriteSetting("Other", std::to_string(i)));
        ASSERT_EQ(IniSettingsStore(file).ReadSetting("IdentifyCount"), "b" + std::to_string(i)) << i;
    }
}

// Broken and hostile files: IniSettingsStore finds the keys QSettings finds, and reads as text what
// QSettings reads as a QString.
TEST(IniQtInterop, HostileFilesReadAlike) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"types", "[General]\nstr=@String(a\\0b)\nrect=@Rect(1 2)\nrect4=@Rect(1 2 3 4)\nsize=@Size(1 2)\n"
                  "point=@Point(1 2 3)\nat=@x\nat2=@@y\ninv=@Invalid()\nba=@ByteArray(xy)\nlist=a, b\nq=\"a, b\"\n"
                  "var=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x2\\0x)\ndt=@DateTime(x)\nempty=\"\"\nl2=,\n"
                  "var2=@Variant(\\0\\0\\0\\n)\nvar3=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x3\\0x)\n"
                  "var4=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nvar5=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n"
                  "var6=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0\\xe9\\x1\\x2\\x3)\n"
                  "dt2=@DateTime(\\0\\0\\0\\n\\0\\0\\0\\0\\x2\\0y)\ndt3=@DateTime(\\0\\0\\0\\n\\x1\\0\\0\\0\\x2\\0y)\n"
                  "user=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\bQString\\0\\0\\0\\0\\x2\\0z)\n"},
        {"sections",
         "[GENERAL]\na=1\n[%General]\nb=2\n[general]\nc=3\n[sec\nd=4\n[]\ne=5\n[a\\b]\nf=6\n[x]\n[x]\ng=7\n"},
        {"duplicates", "[General]\nk=1\nk=2\nsec\\j=3\n[sec]\nj=4\n"},
        {"escapes", "[General]\nhex=\\x41\\x4g\\x10041\nosc=\\101\\0777777\\8\\q\nnl=a\\\nb\nend=x\\\nendx=y\\x\n"
                    "quote=\"a\"b\" c \"\nspaced =  both  \ncomment=v ; rest\n"},
        {"keys", "[General]\n%U00E9=1\n%+1=2\n% 1=3\n%U0x41=4\n%-1=5\n%G1=6\na%=7\nraw\xC3\xA9=8\n\xFF=9\n"},
        {"bytes", std::string("\xEF\xBB\xBF[General]\na=\xFF\xC3\nb=x\0y\nc=\xEF\xBB\xBFz\n\0\0=1\n", 36)},
        {"line ends", "[General]\r\na=1\r\nb=2\rc=3\n\rd=\"x\r\ny\"\n"},
        {"unterminated", "[General]\na=\"abc\nnext=1\n"},
        {"junk", "=\n==\n[\n]\n;\n\\\n\"\n=x\n"},
        {"UTF-8 cut by escapes", "[General]\na=\xC3\\nb\nb=\xC3\\n\xA9\nc=\xE2\x82\\n\xAC\nd=\xE2\\n\x82\xAC\n"
                                 "e=x\xC3\"y\"\nf=\xE2\x82\ng=\xF0\x9F\\t\x98\x80z\ni=\xC3\\x41\nj=\xFF\xC3\n"
                                 "k=\xE0\\n\x80\x80x\nl=\xEF\xBB\\n\xBFm\n"},
    };
    // A streamed QVariant whose type is given by its name: QSettings finds the type "QString" and reads
    // its text, this store reads it as missing (see IniSettingsStore.h).
    const std::set<std::string> knownDifferences = {"user"};
    for (const auto& [what, bytes] : files) {
        TempFolder folder;
        const auto file = folder / "Tavrel.conf";
        WriteWholeFile(file, bytes);
        QSettings qt(Q(file), QSettings::IniFormat);
        const QStringList qtKeys = qt.allKeys(); // parses every section before any value is read
        std::set<std::string> expectedKeys;
        for (const QString& key : qtKeys)
            expectedKeys.insert(key.toStdString());
        std::set<std::string> keys;
        for (const auto& [key, value] : ParseIniText(bytes))
            keys.insert(Utf8FromUtf16(key));
        EXPECT_EQ(keys, expectedKeys) << what;
        IniSettingsStore ini(file);
        for (const QString& key : qtKeys) {
            const QVariant value = qt.value(key);
            const std::string text = value.typeId() == QMetaType::QString ? value.toString().toStdString() : "";
            if (knownDifferences.count(key.toStdString()) != 0)
                EXPECT_EQ(ini.ReadSetting(key.toStdString()), "") << what << ": " << key.toStdString();
            else
                EXPECT_EQ(ini.ReadSetting(key.toStdString()), text) << what << ": " << key.toStdString();
        }
    }
}

// IniSettingsStore() finds the file QSettings(NativeFormat, UserScope, "Tavrel", "Tavrel") uses and the
// fallbacks it reads. QSettings keeps the paths of its first use, so each case runs in a new process.
TEST(IniQtInterop, FindsTheUsersFileAsQSettings) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "dirs/one/Tavrel");
    std::filesystem::create_directories(folder / "dirs/two");
    WriteWholeFile(folder / "dirs/one/Tavrel.conf", "[General]\nServerAddress=one-organisation\nA=1\n");
    WriteWholeFile(folder / "dirs/two/Tavrel.conf", "[General]\nServerAddress=two-organisation\nB=2\n");
    WriteWholeFile(folder / "dirs/one/Tavrel/Tavrel.conf", "[General]\nC=3\n");
    struct Row {
        const char* what;
        const char* home; // nullptr: unset
        const char* configHome;
        const char* configDirs;
    };
    const std::string base = folder.Path().string();
    const std::string home = base + "/home/";
    const std::string absolute = base + "/x//y/../config";
    const std::string dirs = base + "/dirs/one:" + base + "/dirs/two";
    const std::string relativeDirs = "dirs/two::dirs/one";
    const Row rows[] = {
        {"XDG_CONFIG_HOME", home.c_str(), absolute.c_str(), dirs.c_str()},
        {"HOME", home.c_str(), nullptr, relativeDirs.c_str()},
        {"empty XDG_CONFIG_HOME", home.c_str(), "", nullptr},
        {"relative XDG_CONFIG_HOME", home.c_str(), "relative/config", dirs.c_str()},
        {"no HOME", nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        WaitForChildren(StartChildren(1, [&](int) {
            ScopedEnvironment environment({"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"});
            const auto set = [](const char* name, const char* value) {
                if (value)
                    ScopedEnvironment::Set(name, value);
                else
                    ScopedEnvironment::Unset(name);
            };
            set("HOME", row.home);
            set("XDG_CONFIG_HOME", row.configHome);
            set("XDG_CONFIG_DIRS", row.configDirs);
            std::filesystem::current_path(folder.Path());
            QSettings qt(QSettings::NativeFormat, QSettings::UserScope, "Tavrel", "Tavrel");
            IniSettingsStore ini;
            int failures = 0;
            if (ini.FileName() != qt.fileName().toStdString()) {
                ADD_FAILURE() << row.what << ": " << ini.FileName() << " vs " << qt.fileName().toStdString();
                ++failures;
            }
            for (const char* key : {"ServerAddress", "A", "B", "C"}) {
                if (ini.ReadSetting(key) != qt.value(key).toString().toStdString()) {
                    ADD_FAILURE() << row.what << ": " << key;
                    ++failures;
                }
            }
            if (ini.ValueNames("") != QtSettingsStore().ValueNames("")) {
                ADD_FAILURE() << row.what << ": value names";
                ++failures;
            }
            return failures == 0 ? 0 : 1;
        }));
    }
}

// The lock file is QLockFile's, byte for byte, and each lock keeps the other out.
TEST(IniQtInterop, LocksAreQLockFiles) {
    TempFolder folder;
    const std::string lockFile = folder / "Tavrel.conf.lock";
    std::string qtText;
    {
        QLockFile qt(QString::fromStdString(lockFile));
        ASSERT_TRUE(qt.tryLock(0));
        qtText = ReadWholeFile(lockFile);
        SettingsFileLock ours(lockFile);
        EXPECT_FALSE(ours.Acquire(std::chrono::milliseconds(20)));
    }
    {
        SettingsFileLock ours(lockFile);
        ASSERT_TRUE(ours.Acquire(std::chrono::milliseconds(20)));
        EXPECT_EQ(ReadWholeFile(lockFile), qtText);
        QLockFile qt(QString::fromStdString(lockFile));
        EXPECT_FALSE(qt.tryLock(0));
        ours.Release();
        EXPECT_TRUE(qt.tryLock(0));
    }

    // A lock of either kind left by a process that ended is taken over by the other kind.
    WaitForChildren(StartChildren(1, [&](int) {
        SettingsFileLock ours(lockFile);
        if (!ours.Acquire(std::chrono::seconds(5)))
            return 1;
        std::_Exit(0); // ends holding it
    }));
    ASSERT_TRUE(std::filesystem::exists(lockFile));
    {
        QLockFile qt(QString::fromStdString(lockFile));
        EXPECT_TRUE(qt.tryLock(0));
    }
    WaitForChildren(StartChildren(1, [&](int) {
        QLockFile qt(QString::fromStdString(lockFile));
        if (!qt.tryLock(5000))
            return 1;
        std::_Exit(0);
    }));
    ASSERT_TRUE(std::filesystem::exists(lockFile));
    {
        SettingsFileLock ours(lockFile);
        EXPECT_TRUE(ours.Acquire(std::chrono::seconds(5)));
    }
}

// A QSettings sync waits while IniSettingsStore holds "<file>.lock", and the other way round: the child
// holds the lock, lets the other side start its write, and notes the time just before it lets go; the
// write ends after that time.
TEST(IniQtInterop, WritesWaitForTheOtherKindsLock) {
    TempFolder folder;
    const auto file = folder / "Tavrel.conf";
    const std::string lockFile = file.string() + ".lock";
    const auto monotonicNow = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
    for (const bool iniHolds : {true, false}) {
        int ready[2];
        int released[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(released), 0);
        const std::vector<pid_t> holder = StartChildren(1, [&](int) {
            SettingsFileLock ours(lockFile);
            QLockFile qt(QString::fromStdString(lockFile));
            if (iniHolds ? !ours.Acquire(std::chrono::seconds(5)) : !qt.tryLock(5000))
                return 1;
            char byte = 'x';
            (void)!::write(ready[1], &byte, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = monotonicNow();
            (void)!::write(released[1], &now, sizeof now);
            ours.Release();
            qt.unlock();
            return 0;
        });
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        const std::string text = iniHolds ? "by QSettings" : "by IniSettingsStore";
        if (iniHolds)
            EXPECT_TRUE(QtSettingsStore(Q(file)).WriteSetting("Writer", text));
        else
            EXPECT_TRUE(IniSettingsStore(file).WriteSetting("Writer", text));
        const auto written = monotonicNow();
        std::remove_const_t<decltype(written)> releasedAt = 0;
        ASSERT_EQ(::read(released[0], &releasedAt, sizeof releasedAt), static_cast<ssize_t>(sizeof releasedAt));
        EXPECT_GT(written, releasedAt) << text;
        WaitForChildren(holder);
        for (int fd : {ready[0], ready[1], released[0], released[1]})
            ::close(fd);
        EXPECT_EQ(IniSettingsStore(file).ReadSetting("Writer"), text);
    }
}

// Updates of the identification count from processes of both kinds at once, and from a window left
// open, add exactly one each; the keys every process wrote meanwhile all stay.
TEST(IniQtInterop, ParallelProcessesOfBothStoresCountEveryIdentification) {
    TempFolder folder;
    const auto file = folder / "config/Tavrel/Tavrel.conf";
    QtSettingsStore window(Q(file));
    std::int32_t windowCounter = LoadSettings(window).IdentifyCounter;
    constexpr int Processes = 16;
    constexpr int EachCounts = 5;
    const std::vector<pid_t> children = StartChildren(Processes, [&](int i) {
        std::unique_ptr<SettingsAccess> store;
        if (i % 2 == 0)
            store = std::make_unique<IniSettingsStore>(file);
        else
            store = std::make_unique<QtSettingsStore>(Q(file));
        LoadedSettings loaded = LoadCommandLineSettings(*store);
        for (int n = 0; n < EachCounts; ++n)
            IncrementIdentifyCount(*store, loaded.IdentifyCounter);
        return store->WriteSetting("Children/" + std::to_string(i), loaded.InstallationID) ? 0 : 1;
    });
    IncrementIdentifyCount(window, windowCounter);
    WaitForChildren(children);
    IncrementIdentifyCount(window, windowCounter);
    EXPECT_EQ(windowCounter, Processes * EachCounts + 2);
    IniSettingsStore ini(file);
    QtSettingsStore qt(Q(file));
    EXPECT_EQ(ini.ReadSetting("IdentifyCount"), std::to_string(Processes * EachCounts + 2));
    EXPECT_EQ(qt.ReadSetting("IdentifyCount"), std::to_string(Processes * EachCounts + 2));
    EXPECT_EQ(ini.ValueNames("Children"), qt.ValueNames("Children"));
    EXPECT_EQ(ini.ValueNames("Children").size(), static_cast<std::size_t>(Processes));
}
