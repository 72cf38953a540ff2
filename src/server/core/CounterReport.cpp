// Parsing the counter script's query fields.
#include "server/core/CounterReport.h"

#include "server/core/SubmissionRules.h"

#include <algorithm>
#include <cctype>

namespace tavrel::server {

namespace {

bool AllOf(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::optional<std::string> VersionCode(std::string_view text) {
    if (text.empty() || text.size() > 16 || !AllOf(text, isalnum))
        return std::nullopt;
    return std::string(text);
}

std::optional<int> ButtonPicture(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '3')
        return std::nullopt;
    return text[0] - '0';
}

std::optional<std::string> InstallationId(std::string_view text) {
    if (text != "NOT_AVAILABLE" && !IsGuidText(text))
        return std::nullopt;
    return std::string(text);
}

std::optional<std::int64_t> IdentifyCount(std::string_view text) {
    if (text.empty() || text.size() > 10 || !AllOf(text, isdigit))
        return std::nullopt;
    const std::int64_t value = std::stoll(std::string(text));
    if (value > 2147483647)
        return std::nullopt;
    return value;
}

template <typename T, typename Parse> std::optional<T> ParseIf(std::optional<std::string_view> text, Parse parse) {
    return text ? parse(*text) : std::nullopt;
}

} // namespace

CounterReport ParseCounterReport(std::optional<std::string_view> v, std::optional<std::string_view> b,
                                 std::optional<std::string_view> i, std::optional<std::string_view> c) {
    CounterReport report;
    report.versionCode = ParseIf<std::string>(v, VersionCode);
    report.buttonPicture = ParseIf<int>(b, ButtonPicture);
    report.installationId = ParseIf<std::string>(i, InstallationId);
    report.identifyCount = ParseIf<std::int64_t>(c, IdentifyCount);
    return report;
}

} // namespace tavrel::server
