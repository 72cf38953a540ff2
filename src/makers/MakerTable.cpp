// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the maker table's text into rows, and finding the row an ID matches.
#include "makers/MakerTable.h"

#include "text/OutsideText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <tuple>

namespace tavrel {

namespace {

constexpr std::string_view HeaderLine = "family\tkey\tmatch\tcompany\tsources\tnote";
constexpr std::size_t ColumnCount = 6;
constexpr std::size_t MaxCompanyBytes = 120;
constexpr std::size_t MaxTextBytes = 400;

// The longest ID each family holds: ADIP bytes 19-26, pre-recorded fields 3 and 4 (6 + 6), DI bytes
// 100-105. A longer key could never match.
constexpr std::size_t MaxKeyBytes(MakerFamily family) {
    switch (family) {
    case MakerFamily::DvdPlus:
        return 8;
    case MakerFamily::DvdMinus:
        return 12;
    case MakerFamily::Bd:
        return 6;
    case MakerFamily::CdAtip:
        return 8;
    }
    return 0;
}

constexpr int FramesPerSecond = 75;
constexpr int SecondsPerMinute = 60;
constexpr int FramesPerTen = 10;

struct FamilyName {
    MakerFamily Family;
    std::string_view Name;
};
constexpr FamilyName FamilyNames[] = {{MakerFamily::DvdPlus, "dvd+"},
                                      {MakerFamily::DvdMinus, "dvd-"},
                                      {MakerFamily::Bd, "bd"},
                                      {MakerFamily::CdAtip, "cd-atip"}};

std::optional<MakerFamily> ParseFamily(std::string_view text) {
    for (const FamilyName& name : FamilyNames)
        if (name.Name == text)
            return name.Family;
    return std::nullopt;
}

bool IsPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool IsBlankOrNul(char c) {
    return c == ' ' || c == '\0';
}

// UTF-8 with no control character: what SafeUtf8Text leaves as it is.
bool IsCleanUtf8(std::string_view text) {
    return SafeUtf8Text(text) == text;
}

std::string LeadInKey(const LeadInTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.Minute, time.Second, time.Frame);
    return text;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            columns.push_back(line.substr(start));
            return columns;
        }
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Reads one row's columns; the first fault found, if any, goes to `fault`.
std::optional<MakerRow> ParseRow(const std::vector<std::string_view>& columns, int lineNumber, std::string& fault) {
    MakerRow row;
    row.Line = lineNumber;
    const std::optional<MakerFamily> family = ParseFamily(columns[0]);
    if (!family) {
        fault = "unknown family (dvd+, dvd-, bd or cd-atip)";
        return std::nullopt;
    }
    row.Family = *family;

    const std::string_view key = columns[1];
    if (key.empty() || !IsPrintableAscii(key)) {
        fault = "the key is empty or holds a byte other than printable ASCII";
        return std::nullopt;
    }
    if (key.size() > MaxKeyBytes(row.Family)) {
        fault = "the key is longer than an ID of its family";
        return std::nullopt;
    }
    if (IsBlankOrNul(key.front()) || IsBlankOrNul(key.back())) {
        fault = "the key begins or ends with a blank (IDs are compared without their padding)";
        return std::nullopt;
    }
    row.Key = std::string(key);

    const std::string_view match = columns[2];
    constexpr std::string_view PrefixRule = "prefix:";
    if (match == "exact") {
        row.Match = MakerMatch::Exact;
    } else if (match == "atip") {
        row.Match = MakerMatch::AtipDecade;
    } else if (match.substr(0, PrefixRule.size()) == PrefixRule) {
        const std::string_view digits = match.substr(PrefixRule.size());
        std::size_t length = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || length != key.size()) {
            fault = "prefix:N needs N to be the key's length";
            return std::nullopt;
        }
        row.Match = MakerMatch::Prefix;
    } else {
        fault = "unknown match rule (exact, prefix:N or atip)";
        return std::nullopt;
    }

    if (row.Family == MakerFamily::CdAtip) {
        const std::optional<LeadInTime> time = ParseLeadInTime(key);
        if (!time) {
            fault = "a cd-atip key is a lead-in start MM:SS:FF";
            return std::nullopt;
        }
        if (row.Match == MakerMatch::Prefix) {
            fault = "a cd-atip row matches exact or atip";
            return std::nullopt;
        }
        if (row.Match == MakerMatch::AtipDecade && time->Frame % FramesPerTen != 0) {
            fault = "an atip row's frame is a multiple of ten";
            return std::nullopt;
        }
    } else if (row.Match == MakerMatch::AtipDecade) {
        fault = "the atip rule is for cd-atip rows only";
        return std::nullopt;
    }

    const std::string_view company = columns[3];
    if (company.empty() || company.size() > MaxCompanyBytes || !IsCleanUtf8(company) || IsBlankOrNul(company.front()) ||
        IsBlankOrNul(company.back())) {
        fault = "the company is empty, too long, not UTF-8, holds a control character or padding";
        return std::nullopt;
    }
    row.Company = std::string(company);

    if (columns[4].empty() || columns[4].size() > MaxTextBytes || !IsPrintableAscii(columns[4])) {
        fault = "the sources are empty, too long or not printable ASCII";
        return std::nullopt;
    }
    row.Sources = std::string(columns[4]);
    if (columns[5].size() > MaxTextBytes || !IsCleanUtf8(columns[5])) {
        fault = "the note is too long, not UTF-8 or holds a control character";
        return std::nullopt;
    }
    row.Note = std::string(columns[5]);
    return row;
}

} // namespace

const char* MakerFamilyName(MakerFamily family) {
    for (const FamilyName& name : FamilyNames)
        if (name.Family == family)
            return name.Name.data();
    return "";
}

std::string_view TrimmedMakerId(std::string_view id) {
    while (!id.empty() && IsBlankOrNul(id.front()))
        id.remove_prefix(1);
    while (!id.empty() && IsBlankOrNul(id.back()))
        id.remove_suffix(1);
    return id;
}

std::optional<LeadInTime> ParseLeadInTime(std::string_view text) {
    // "MM:SS:FF": two digits each, colons between.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char high = text[std::size_t(i) * 3];
        const char low = text[std::size_t(i) * 3 + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9')
            return std::nullopt;
        parts[i] = (high - '0') * 10 + (low - '0');
    }
    if (parts[1] >= SecondsPerMinute || parts[2] >= FramesPerSecond)
        return std::nullopt;
    return LeadInTime{parts[0], parts[1], parts[2]};
}

MakerTableOutcome ParseMakerTable(std::string_view text) {
    MakerTableOutcome outcome;
    std::vector<MakerRow> rows;
    std::map<std::tuple<MakerFamily, std::string, MakerMatch>, int> seen;
    bool headerSeen = false;
    int lineNumber = 0;
    auto fail = [&outcome](int line, std::string message) {
        if (outcome.Errors.size() < MaxReportedErrors)
            outcome.Errors.push_back({line, std::move(message)});
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (!headerSeen) {
            headerSeen = true;
            if (line != HeaderLine)
                fail(lineNumber, "the first line is not the header: family, key, match, company, sources, note");
            continue;
        }
        const std::vector<std::string_view> columns = SplitTabs(line);
        if (columns.size() != ColumnCount) {
            fail(lineNumber, "a row has 6 columns separated by tabs, this one has " + std::to_string(columns.size()));
            continue;
        }
        std::string fault;
        std::optional<MakerRow> row = ParseRow(columns, lineNumber, fault);
        if (!row) {
            fail(lineNumber, fault);
            continue;
        }
        const auto [place, added] = seen.emplace(std::make_tuple(row->Family, row->Key, row->Match), lineNumber);
        if (!added) {
            fail(lineNumber, "the same family, key and match rule as line " + std::to_string(place->second));
            continue;
        }
        rows.push_back(std::move(*row));
    }
    if (!headerSeen)
        fail(lineNumber, "the table is empty (no header line)");
    if (outcome.Errors.empty())
        outcome.Table = MakerTable(std::move(rows));
    return outcome;
}

const MakerRow* MakerTable::FindWhole(MakerFamily family, std::string_view id) const {
    const MakerRow* best = nullptr;
    for (const MakerRow& row : rows_) {
        if (row.Family != family)
            continue;
        if (row.Match == MakerMatch::Exact && row.Key == id)
            return &row;
        if (row.Match == MakerMatch::Prefix && id.substr(0, row.Key.size()) == row.Key &&
            (!best || row.Key.size() > best->Key.size()))
            best = &row;
    }
    return best;
}

const MakerRow* MakerTable::FindAtip(std::string_view id) const {
    const std::optional<LeadInTime> time = ParseLeadInTime(id);
    if (!time)
        return nullptr;
    const std::string exact = LeadInKey(*time);
    LeadInTime decade = *time;
    decade.Frame -= decade.Frame % FramesPerTen;
    const std::string rounded = LeadInKey(decade);
    const MakerRow* byDecade = nullptr;
    for (const MakerRow& row : rows_) {
        if (row.Family != MakerFamily::CdAtip)
            continue;
        if (row.Match == MakerMatch::Exact && row.Key == exact)
            return &row;
        if (row.Match == MakerMatch::AtipDecade && row.Key == rounded && !byDecade)
            byDecade = &row;
    }
    return byDecade;
}

const MakerRow* MakerTable::FindRow(MakerFamily family, std::string_view id) const {
    if (family == MakerFamily::CdAtip)
        return FindAtip(id);
    const std::string_view trimmed = TrimmedMakerId(id);
    if (trimmed.empty())
        return nullptr;
    if (const MakerRow* row = FindWhole(family, trimmed))
        return row;
    // A DVD-R/-RW ID names its maker in its first word ("MCC 03RG20", "CMC MAG. AM3").
    if (family == MakerFamily::DvdMinus) {
        const std::size_t blank = trimmed.find(' ');
        if (blank != std::string_view::npos)
            return FindWhole(family, trimmed.substr(0, blank));
    }
    return nullptr;
}

std::optional<std::string> MakerTable::Find(MakerFamily family, std::string_view id) const {
    if (const MakerRow* row = FindRow(family, id))
        return row->Company;
    return std::nullopt;
}

} // namespace tavrel
