// Looking up values in identification-record lines (KEY=VALUE).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::server {

// A view over record lines; the lines must outlive it.
class RecordFields {
public:
    explicit RecordFields(const std::vector<std::string>& lines) : lines_(lines) {}

    // The value of the first line with this key.
    std::optional<std::string_view> Value(std::string_view key) const;

    // The values of the numbered lines PREFIX01, PREFIX02, ... in record order (the PREFIXCOUNT line and any
    // other suffix left out).
    std::vector<std::string_view> Numbered(std::string_view prefix) const;

private:
    const std::vector<std::string>& lines_;
};

// Record lines stored as one text: joined with LF (record lines hold no control bytes).
std::string JoinRecordLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitRecordLines(std::string_view stored);

} // namespace tavrel::server
