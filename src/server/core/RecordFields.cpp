// Record line lookups.
#include "server/core/RecordFields.h"

#include <cctype>

namespace tavrel::server {

std::optional<std::string_view> RecordFields::Value(std::string_view key) const {
    for (const std::string& line : lines_) {
        const std::string_view text = line;
        if (text.size() > key.size() && text.substr(0, key.size()) == key && text[key.size()] == '=')
            return text.substr(key.size() + 1);
    }
    return std::nullopt;
}

std::vector<std::string_view> RecordFields::Numbered(std::string_view prefix) const {
    std::vector<std::string_view> values;
    for (const std::string& line : lines_) {
        const std::string_view text = line;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals != prefix.size() + 2 || text.substr(0, prefix.size()) != prefix)
            continue;
        if (std::isdigit(static_cast<unsigned char>(text[prefix.size()])) &&
            std::isdigit(static_cast<unsigned char>(text[prefix.size() + 1])))
            values.push_back(text.substr(equals + 1));
    }
    return values;
}

std::string JoinRecordLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0)
            joined += '\n';
        joined += lines[i];
    }
    return joined;
}

std::vector<std::string> SplitRecordLines(std::string_view stored) {
    std::vector<std::string> lines;
    if (stored.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = stored.find('\n', start);
        lines.emplace_back(stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

} // namespace tavrel::server
