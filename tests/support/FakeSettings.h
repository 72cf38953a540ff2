// SPDX-License-Identifier: GPL-3.0-or-later
// A settings store in memory for tests.
#pragma once
#include "settings/SettingsAccess.h"

#include <map>
#include <string>
#include <vector>

namespace tavrel::test {

// A settings store in memory, with GUIDs counted up so records are reproducible.
class FakeSettings final : public SettingsAccess {
public:
    std::map<std::string, std::string> Values;
    int GuidsMade = 0;
    bool GuidFails = false;
    std::vector<std::string> Written; // the names written, in order

    std::string ReadSetting(const std::string& name) override {
        auto it = Values.find(name);
        return it == Values.end() ? std::string() : it->second;
    }
    bool WriteSetting(const std::string& name, const std::string& text) override {
        Values[name] = text;
        Written.push_back(name);
        return true;
    }
    std::vector<std::string> ValueNames(const std::string& group) override {
        std::vector<std::string> names;
        const std::string prefix = group + "/";
        for (const auto& [name, text] : Values)
            if (name.compare(0, prefix.size(), prefix) == 0 && name.find('/', prefix.size()) == std::string::npos)
                names.push_back(name.substr(prefix.size()));
        return names;
    }
    std::string CreateGuidString() override {
        if (GuidFails)
            return NotAvailableId;
        char text[40];
        std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", ++GuidsMade);
        return text;
    }
};

} // namespace tavrel::test
