// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store in the registry: string values, subkeys for groups, a named mutex for updates.
#include "settings/RegistrySettingsStore.h"

#include "config/BuildConfig.h"
#include "drivelib/WideText.h"
#include "settings/UserSettings.h"

#include <windows.h>
// after windows.h:
#include <objbase.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace tavrel {

namespace {

// A value name split into the key below the store's key and the value's own name.
struct ValuePlace {
    std::wstring SubKey;
    std::wstring Name;
};

std::wstring KeyPath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

ValuePlace Place(const std::string& root, const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {KeyPath(root), WideFromUtf8(name)};
    return {KeyPath(root + "/" + name.substr(0, slash)), WideFromUtf8(name.substr(slash + 1))};
}

class OpenKey {
public:
    OpenKey(const std::wstring& path, bool create) {
        const LONG result = create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                       KEY_READ | KEY_WRITE, nullptr, &key_, nullptr)
                                   : ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_);
        if (result != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenKey() {
        if (key_)
            ::RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The string value, or nothing when it is missing or not a string.
bool ReadString(HKEY key, const std::wstring& name, std::wstring& text) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = DWORD(buffer.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    buffer.resize(std::min<std::size_t>(buffer.size(), bytes / sizeof(wchar_t)));
    while (!buffer.empty() && buffer.back() == L'\0')
        buffer.pop_back();
    text = std::move(buffer);
    return true;
}

bool WriteString(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text) {
    const OpenKey key(keyPath, true);
    if (!key.Get())
        return false;
    return ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The mutex every process updating this key takes; its name is derived from the key path.
class UpdateLock {
public:
    explicit UpdateLock(const std::string& keyPath) {
        std::wstring name = L"Local\\TavrelSettingsUpdate-" + KeyPath(keyPath);
        std::replace(name.begin() + 6, name.end(), L'\\', L'-');
        mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex_) {
            const DWORD wait = ::WaitForSingleObject(mutex_, INFINITE);
            owned_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        }
    }
    ~UpdateLock() {
        if (owned_)
            ::ReleaseMutex(mutex_);
        if (mutex_)
            ::CloseHandle(mutex_);
    }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

} // namespace

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore(std::string("Software/") + TAVREL_SETTINGS_KEY + "/" + TAVREL_SETTINGS_KEY) {}

RegistrySettingsStore::RegistrySettingsStore(std::string keyPath) : keyPath_(std::move(keyPath)) {}

std::string RegistrySettingsStore::ReadSetting(const std::string& name) {
    const ValuePlace place = Place(keyPath_, name);
    const OpenKey key(place.SubKey, false);
    std::wstring text;
    if (!key.Get() || !ReadString(key.Get(), place.Name, text))
        return {};
    return Utf8FromWide(text);
}

bool RegistrySettingsStore::WriteSetting(const std::string& name, const std::string& text) {
    const ValuePlace place = Place(keyPath_, name);
    const std::wstring wide = WideFromUtf8(text);
    {
        const OpenKey key(place.SubKey, false);
        std::wstring stored;
        if (key.Get() && ReadString(key.Get(), place.Name, stored) && stored == wide)
            return true; // unchanged: nothing to write
    }
    return WriteString(place.SubKey, place.Name, wide);
}

std::string RegistrySettingsStore::UpdateSetting(const std::string& name,
                                                 const std::function<std::string(const std::string&)>& change) {
    const UpdateLock lock(keyPath_);
    const std::string text = change(ReadSetting(name));
    WriteString(Place(keyPath_, name).SubKey, Place(keyPath_, name).Name, WideFromUtf8(text));
    return text;
}

std::string RegistrySettingsStore::CreateGuidString() {
    GUID id;
    if (::CoCreateGuid(&id) != S_OK)
        return NotAvailableId;
    wchar_t text[64] = {};
    if (::StringFromGUID2(id, text, 64) != 39)
        return NotAvailableId;
    std::string guid = Utf8FromWide(text);
    std::transform(guid.begin(), guid.end(), guid.begin(), [](char c) { return char(std::toupper((unsigned char)c)); });
    return guid;
}

std::vector<std::string> RegistrySettingsStore::ValueNames(const std::string& group) {
    std::vector<std::string> names;
    const OpenKey key(KeyPath(keyPath_ + "/" + group), false);
    if (!key.Get())
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD length = DWORD(std::size(name));
        DWORD type = 0;
        if (::RegEnumValueW(key.Get(), index, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(Utf8FromWide(std::wstring(name, length)));
    }
    return names;
}

std::unique_ptr<SettingsAccess> OpenUserSettings() {
    return std::make_unique<RegistrySettingsStore>();
}

} // namespace tavrel
