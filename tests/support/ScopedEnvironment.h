// SPDX-License-Identifier: GPL-3.0-or-later
// Environment variables and the C library's number locale put back as they were when a test ends,
// also when it fails half-way.
#pragma once
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::test {

// Remembers the named variables and LC_NUMERIC on construction and restores them on destruction;
// Set changes a variable for the guard's lifetime.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            saved_.emplace_back(std::move(name), value ? std::optional<std::string>(value) : std::nullopt);
        }
        if (const char* numeric = std::setlocale(LC_NUMERIC, nullptr))
            numeric_ = numeric;
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                Set(name, *value);
            else
                Unset(name);
        }
        std::setlocale(LC_NUMERIC, numeric_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

#ifdef _WIN32
    static void Set(const std::string& name, const std::string& value) {
        ::_putenv_s(name.c_str(), value.c_str());
    }
    static void Unset(const std::string& name) {
        ::_putenv_s(name.c_str(), "");
    } // an empty value removes it
#else
    static void Set(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    static void Unset(const std::string& name) {
        ::unsetenv(name.c_str());
    }
#endif

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::string numeric_ = "C";
};

} // namespace tavrel::test
