// SPDX-License-Identifier: GPL-3.0-or-later
// The table of media ID rules and the companies they name, parsed from text, and its matcher.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The ID families: DVD+R/+RW (ADIP manufacturer ID), DVD-R/-RW (pre-recorded manufacturer ID), BD
// (Disc Information manufacturer ID) and CD-R/-RW (the ATIP lead-in start time).
enum class MakerFamily { DvdPlus, DvdMinus, Bd, CdAtip };

// How a row's key is compared with an ID.
enum class MakerMatch {
    Exact,      // the whole trimmed ID equals the key (for CD: the lead-in time to the frame)
    Prefix,     // the trimmed ID begins with the key
    AtipDecade, // CD: the same minute and second, the frame rounded down to its ten
};

// One row of the table: family, key, match rule, company and where the fact comes from.
struct MakerRow {
    MakerFamily Family = MakerFamily::DvdPlus;
    std::string Key; // for CD rows "MM:SS:FF"
    MakerMatch Match = MakerMatch::Exact;
    std::string Company; // UTF-8, no control characters
    std::string Sources;
    std::string Note;
    int Line = 0; // where the row stands in its file
};

// A fault of the table's text, by line.
struct MakerTableError {
    int Line = 0;
    std::string Message;
    bool operator==(const MakerTableError&) const = default;
};

// The rows of a table and the lookups on them.
class MakerTable {
public:
    MakerTable() = default;
    explicit MakerTable(std::vector<MakerRow> rows) : rows_(std::move(rows)) {}

    const std::vector<MakerRow>& Rows() const { return rows_; }
    bool Empty() const { return rows_.empty(); }

    // The company an ID names, or nothing where no row matches (never a guess). For DVD and BD `id` is
    // the ID's bytes as the disc holds them: NUL and blank padding is trimmed, and a DVD-R/-RW ID that
    // does not match as a whole is tried by its first word. Exact keys win over prefixes, longer
    // prefixes over shorter. For CD `id` is the lead-in start "MM:SS:FF": an exact row first, then
    // the row of the frame's ten.
    std::optional<std::string> Find(MakerFamily family, std::string_view id) const;

    // The row that Find would take its company from; null where none.
    const MakerRow* FindRow(MakerFamily family, std::string_view id) const;

private:
    const MakerRow* FindWhole(MakerFamily family, std::string_view id) const;
    const MakerRow* FindAtip(std::string_view id) const;

    std::vector<MakerRow> rows_;
};

// What parsing a table's text gives: the table when every row is sound, else the faults (each line
// with a fault named once, at most MaxReportedErrors of them).
struct MakerTableOutcome {
    std::optional<MakerTable> Table;
    std::vector<MakerTableError> Errors;
    bool Ok() const { return Table.has_value(); }
};

constexpr std::size_t MaxReportedErrors = 20;

// Parses the tab-separated text: a header line "family<TAB>key<TAB>match<TAB>company<TAB>sources<TAB>note",
// then one row a line; lines that begin with "#" and empty lines are skipped. Families "dvd+", "dvd-",
// "bd", "cd-atip"; match rules "exact", "prefix:N" (N the key's length), "atip" (CD, frame a multiple
// of ten). Two rows with the same family, key and rule are a fault, as is a company with control
// characters or bytes that are not UTF-8.
MakerTableOutcome ParseMakerTable(std::string_view text);

// "dvd+", "dvd-", "bd", "cd-atip".
const char* MakerFamilyName(MakerFamily family);

// The ID with NUL and blank padding cut from both ends.
std::string_view TrimmedMakerId(std::string_view id);

// "97:24:01" -> minute 97, second 24, frame 1; nothing when the text is not of that form (seconds
// below 60, frames below 75).
struct LeadInTime {
    int Minute = 0;
    int Second = 0;
    int Frame = 0;
    bool operator==(const LeadInTime&) const = default;
};
std::optional<LeadInTime> ParseLeadInTime(std::string_view text);

} // namespace tavrel
