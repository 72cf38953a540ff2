// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store's interface: text values under the program's settings key.
#pragma once
#include "settings/SettingsTable.h"

#include <functional>
#include <string>
#include <vector>

namespace tavrel {

constexpr const char* NotAvailableId = "NOT_AVAILABLE";

// The settings store: text values under the program's settings key.
class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;
    // The value's text, or the empty text when the value does not exist.
    virtual std::string ReadSetting(const std::string& name) = 0;
    // True when written; a failure is swallowed.
    virtual bool WriteSetting(const std::string& name, const std::string& text) = 0;
    // A new GUID in its 38-character braced upper-case form, or "NOT_AVAILABLE".
    virtual std::string CreateGuidString() = 0;
    // The names of the values directly in a group of values ("Submitted UDIs/<drive>"; "/" separates
    // groups), in the store's order. Names given to WriteSetting as "group/name" appear here as "name".
    virtual std::vector<std::string> ValueNames(const std::string& /*group*/) { return {}; }
    // Reads what is stored now, stores `change` of it and returns the stored text, as one step that
    // other processes sharing the store cannot interleave with. Here: a store no other process shares.
    virtual std::string UpdateSetting(const std::string& name,
                                      const std::function<std::string(const std::string&)>& change) {
        std::string text = change(ReadSetting(name));
        WriteSetting(name, text);
        return text;
    }
};

} // namespace tavrel
