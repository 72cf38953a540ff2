// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on QSettings' INI file without Qt: the same file, text and locks as QtSettingsStore.
#pragma once
#include "settings/IniFileFormat.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsFileIo.h"
#include "settings/SettingsFilePaths.h"

#include <chrono>
#include <string>
#include <vector>

namespace tavrel {

// The store of QtSettingsStore on Linux (QSettings, NativeFormat, UserScope, organisation and
// application TAVREL_SETTINGS_KEY: "$XDG_CONFIG_HOME/Tavrel/Tavrel.conf") read and written without Qt,
// so that a running window and command-line runs share it:
// - Values are QSettings' INI text with its key and value escaping; a value counts as text when
//   QSettings reads it as a QString. Values QSettings stores as other types (lists, "@ByteArray(...)",
//   "@Rect(...)", "@Invalid()", "@Variant(...)" and "@DateTime(...)" of other types) read as missing.
//   A streamed QVariant whose type is given by its name ("QString" as a user type) also reads as
//   missing here: no version of the program writes one.
// - Reads look in the user's file, then in the fallback files QSettings reads (the organisation's
//   file, $XDG_CONFIG_DIRS), and take each file in again when it has changed on disk.
// - A write re-reads the file under QSettings' own lock ("<file>.lock", QLockFile's protocol), changes
//   that one key and replaces the file atomically, so the keys other processes wrote stay; it writes
//   nothing when the stored text is already the same.
// - An update holds QtSettingsStore's "<file>.update.lock" flock and "<file>.lock" from its read to
//   its write: one file write and one data sync.
// - A file larger than SettingsFileLimit, unreadable or not a regular file reads as empty and is never
//   written over. Names are normalised as QSettings normalises keys ("/a//b/" is "a/b"); an empty name
//   reads as missing and is not written.
class IniSettingsStore final : public SettingsAccess {
public:
    // The user's store, found as QSettings finds it.
    IniSettingsStore();
    // Exactly the given file (no fallbacks), for tests: QSettings(fileName, QSettings::IniFormat).
    explicit IniSettingsStore(const std::string& fileName);

    std::string ReadSetting(const std::string& name) override;
    bool WriteSetting(const std::string& name, const std::string& text) override;
    std::string CreateGuidString() override;
    std::vector<std::string> ValueNames(const std::string& group) override;
    std::string UpdateSetting(const std::string& name,
                              const std::function<std::string(const std::string&)>& change) override;

    // The file written (absolute, cleaned as QSettings::fileName() gives it).
    const std::string& FileName() const { return files_.front().Path; }
    // How long a write waits for another process's "<file>.lock" before it fails.
    static constexpr std::chrono::milliseconds LockPatience{60000};

private:
    struct CachedFile {
        std::string Path;
        FileReadStatus Status = FileReadStatus::Missing;
        FileVersion Version;
        IniEntries Entries;
        bool Loaded = false;
    };

    explicit IniSettingsStore(const SettingsFiles& files);
    void Refresh(CachedFile& file);
    void RefreshAll();
    // The value of the first file that has the key (QSettings stops there, whatever its type).
    const IniValue* Find(const std::u16string& key) const;
    std::optional<std::u16string> FindText(const std::u16string& key) const;
    // Stores the text under the key while "<file>.lock" is held: re-reads, changes, replaces.
    bool StoreLocked(const std::u16string& key, const std::u16string& text);

    std::vector<CachedFile> files_; // the writable file first
};

} // namespace tavrel
