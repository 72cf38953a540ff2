// One usage report of the counter script: the query fields V, B, I and C, each kept only when it parses.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::server {

struct CounterReport {
    std::optional<std::string> versionCode;    // V: 1-16 letters and digits ("32B2")
    std::optional<int> buttonPicture;          // B: 0-3
    std::optional<std::string> installationId; // I: a GUID text in braces, or NOT_AVAILABLE
    std::optional<std::int64_t> identifyCount; // C: 0 to 2^31-1

    bool Empty() const { return !versionCode && !buttonPicture && !installationId && !identifyCount; }
};

// The fields of a report from the decoded query values (absent when not sent).
CounterReport ParseCounterReport(std::optional<std::string_view> v, std::optional<std::string_view> b,
                                 std::optional<std::string_view> i, std::optional<std::string_view> c);

} // namespace tavrel::server
