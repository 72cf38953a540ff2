// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on QSettings' INI file without Qt: cached reads, locked merging writes.
#include "settings/IniSettingsStore.h"

#include "config/BuildConfig.h"
#include "settings/SettingsFileLock.h"
#include "settings/Utf16Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include <sys/random.h>

namespace tavrel {

IniSettingsStore::IniSettingsStore(const SettingsFiles& files) {
    files_.resize(1 + files.Fallbacks.size());
    files_.front().Path = files.Writable;
    for (std::size_t i = 0; i < files.Fallbacks.size(); ++i)
        files_[i + 1].Path = files.Fallbacks[i];
}

IniSettingsStore::IniSettingsStore() : IniSettingsStore(UserSettingsFiles(TAVREL_SETTINGS_KEY, TAVREL_SETTINGS_KEY)) {}

IniSettingsStore::IniSettingsStore(const std::string& fileName)
    : IniSettingsStore(SettingsFiles{AbsoluteCleanPath(fileName), {}}) {}

void IniSettingsStore::Refresh(CachedFile& file) {
    if (file.Loaded && CurrentVersion(file.Path) == file.Version)
        return;
    FileRead read = ReadSettingsFile(file.Path);
    file.Status = read.Status;
    file.Version = read.Status == FileReadStatus::Read ? read.Version : FileVersion{};
    file.Entries = read.Status == FileReadStatus::Read ? ParseIniText(read.Text) : IniEntries{};
    // An unreadable file is read again next time (it may be fixed meanwhile).
    file.Loaded = read.Status != FileReadStatus::Unreadable;
}

void IniSettingsStore::RefreshAll() {
    for (CachedFile& file : files_)
        Refresh(file);
}

const IniValue* IniSettingsStore::Find(const std::u16string& key) const {
    for (const CachedFile& file : files_) {
        const auto found = file.Entries.find(key);
        if (found != file.Entries.end())
            return &found->second;
    }
    return nullptr;
}

std::optional<std::u16string> IniSettingsStore::FindText(const std::u16string& key) const {
    const IniValue* value = Find(key);
    return value ? ValueAsText(*value) : std::nullopt;
}

std::string IniSettingsStore::ReadSetting(const std::string& name) {
    const std::u16string key = NormalisedKey(Utf16FromUtf8(name));
    if (key.empty())
        return {};
    RefreshAll();
    const std::optional<std::u16string> text = FindText(key);
    return text ? Utf8FromUtf16(*text) : std::string();
}

bool IniSettingsStore::WriteSetting(const std::string& name, const std::string& text) {
    const std::u16string key = NormalisedKey(Utf16FromUtf8(name));
    if (key.empty())
        return false;
    const std::u16string value = Utf16FromUtf8(text);
    RefreshAll();
    if (FindText(key) == value)
        return true; // unchanged: nothing to write
    if (!MakeFolderOf(FileName()))
        return false;
    SettingsFileLock lock(FileName() + ".lock");
    return lock.Acquire(LockPatience) && StoreLocked(key, value);
}

bool IniSettingsStore::StoreLocked(const std::u16string& key, const std::u16string& text) {
    CachedFile& file = files_.front();
    Refresh(file);
    if (file.Status == FileReadStatus::Unreadable)
        return false; // never write over what could not be read
    const auto stored = file.Entries.find(key);
    if (stored != file.Entries.end() && ValueAsText(stored->second) == text)
        return true;
    IniEntries entries = file.Entries;
    entries.insert_or_assign(key, TextValue(text));
    const FileVersion written = ReplaceFile(file.Path, WriteIniText(entries));
    if (!written.Exists)
        return false;
    file.Status = FileReadStatus::Read;
    file.Version = written;
    file.Entries = std::move(entries);
    file.Loaded = true;
    return true;
}

std::string IniSettingsStore::UpdateSetting(const std::string& name,
                                            const std::function<std::string(const std::string&)>& change) {
    const std::u16string key = NormalisedKey(Utf16FromUtf8(name));
    if (key.empty())
        return change(std::string());
    const UpdateFileLock update(FileName());
    SettingsFileLock lock(FileName() + ".lock");
    const bool locked = lock.Acquire(LockPatience);
    RefreshAll();
    const std::optional<std::u16string> stored = FindText(key);
    const std::string text = change(stored ? Utf8FromUtf16(*stored) : std::string());
    if (locked)
        StoreLocked(key, Utf16FromUtf8(text));
    return text;
}

std::vector<std::string> IniSettingsStore::ValueNames(const std::string& group) {
    std::u16string prefix = NormalisedKey(Utf16FromUtf8(group));
    if (!prefix.empty())
        prefix += u'/';
    RefreshAll();
    std::vector<std::u16string> keys;
    for (const CachedFile& file : files_) {
        for (auto entry = file.Entries.lower_bound(prefix);
             entry != file.Entries.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry) {
            const std::u16string_view rest = std::u16string_view(entry->first).substr(prefix.size());
            if (rest.find(u'/') == std::u16string_view::npos)
                keys.emplace_back(rest);
        }
    }
    // QSettings::childKeys: sorted by UTF-16 code units, each name once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::string> names;
    names.reserve(keys.size());
    for (const std::u16string& key : keys)
        names.push_back(Utf8FromUtf16(key));
    return names;
}

std::string IniSettingsStore::CreateGuidString() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t length = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return NotAvailableId;
        got += static_cast<std::size_t>(length);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string guid = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            guid += '-';
        guid += Digits[bytes[i] >> 4];
        guid += Digits[bytes[i] & 0xF];
    }
    guid += '}';
    return guid;
}

} // namespace tavrel
