// SPDX-License-Identifier: GPL-3.0-or-later
// The disc's fields as typed JSON values, named by their stable keys.
#include "app/cli/JsonFields.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "text/OutsideText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <optional>
#include <sstream>

namespace tavrel::cli {

namespace RecordKey = protocol::RecordKey;

using nlohmann::ordered_json;

namespace {

enum class ValueKind { Text, Integer, Speeds };

// One field of the sheets (its stable key is the document's key) and the record line its value comes from.
struct FieldSource {
    const SheetField* Field;
    const char* Key;
    ValueKind Kind;
};

constexpr FieldSource FieldSources[] = {
    {&Field::DiscIdentification, RecordKey::UniqueDiscId, ValueKind::Text},
    {&Field::DiscType, RecordKey::DiscType, ValueKind::Text},
    {&Field::Manufacturer, RecordKey::ManufacturerId, ValueKind::Text},
    {&Field::MediaType, RecordKey::MediaTypeId, ValueKind::Text},
    {&Field::ProductRevision, RecordKey::ProductRevision, ValueKind::Integer},
    {&Field::DiscApplicationCode, RecordKey::DiscApplicationCode, ValueKind::Text},
    {&Field::RecordingSpeeds, RecordKey::DiscRecordingSpeedPrefix, ValueKind::Speeds},
    {&Field::DiscCapacity, RecordKey::BlankDiscCapacity, ValueKind::Integer},
};

// Record values that stand for "not provided".
constexpr const char* AbsentValues[] = {"NO_ID_PRESENT", "???", "NOT_SUPPORTED_BY_THIS_DISC_TYPE"};

constexpr long long MaxMediaCodeLines = 16;
constexpr std::size_t BytesPerMediaCodeLine = 16;
// A listing line: "0010 : " and then each byte as two hex digits and a blank, one more blank after the
// eighth; a line shorter than 16 bytes has blanks where its missing bytes would stand.
constexpr std::size_t FirstByteColumn = 7;

std::optional<std::string> RecordValue(const std::vector<std::string>& record, std::string_view key) {
    for (const std::string& line : record)
        if (const auto value = protocol::KeyValueOf(line, key))
            return std::string(*value);
    return std::nullopt;
}

std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> Decimal(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || stream.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return value;
}

// "2.4" -> {"multiple": 2.4, "at_least": false}; "(>=6x)" -> {"multiple": 6, "at_least": true}.
ordered_json SpeedEntry(const std::string& text) {
    std::string number = text;
    const bool atLeast = text.rfind("(>=", 0) == 0 && text.size() > 5 && text.compare(text.size() - 2, 2, "x)") == 0;
    if (atLeast)
        number = text.substr(3, text.size() - 5);
    const std::optional<double> multiple = Decimal(number);
    return {{"multiple", multiple ? ordered_json(RoundedMultiple(*multiple)) : ordered_json(nullptr)},
            {"at_least", atLeast},
            {"text", DisplayText(text)}};
}

ordered_json SpeedsValue(const std::vector<std::string>& record) {
    const std::optional<std::string> count = RecordValue(record, RecordKey::DiscRecordingSpeedCount);
    const std::optional<long long> total = count ? WholeNumber(*count) : std::nullopt;
    if (!total || *total <= 0) // BD and CD record no speed of the disc
        return nullptr;
    ordered_json speeds = ordered_json::array();
    const int last = int(std::clamp(*total, 0LL, 99LL)); // the record numbers its speed lines in two digits
    for (int n = 1; n <= last; ++n) {
        char key[40];
        std::snprintf(key, sizeof key, "%s%02d", RecordKey::DiscRecordingSpeedPrefix, n);
        if (const std::optional<std::string> text = RecordValue(record, key))
            speeds.push_back(SpeedEntry(*text));
    }
    return speeds;
}

ordered_json Value(const FieldSource& field, const std::vector<std::string>& record) {
    if (field.Kind == ValueKind::Speeds)
        return SpeedsValue(record);
    const std::optional<std::string> text = RecordValue(record, field.Key);
    if (!text)
        return nullptr;
    for (const char* absent : AbsentValues)
        if (*text == absent)
            return nullptr;
    if (field.Kind == ValueKind::Integer) {
        const std::optional<long long> number = WholeNumber(*text);
        return number ? ordered_json(*number) : ordered_json(nullptr);
    }
    return DisplayText(*text); // the record keeps the disc's Windows-1252 bytes
}

// The sheet's label of the field (UTF-8 already), or null where the family's sheet has no such row.
ordered_json SheetText(const SheetField& field, const ResultSheets& sheets, SheetId sheet) {
    for (const SheetRow& row : sheets.FieldRows(sheet))
        if (std::strcmp(row.Field->Key, field.Key) == 0)
            return *row.Value;
    return nullptr;
}

std::size_t ByteColumn(std::size_t index) {
    return FirstByteColumn + 3 * index + (index >= 8 ? 1 : 0);
}

} // namespace

double RoundedMultiple(double multiple) {
    return std::round(multiple * 10.0) / 10.0;
}

ordered_json DiscFields(const std::vector<std::string>& record, const ResultSheets& sheets, SheetId sheet) {
    ordered_json fields = ordered_json::object();
    for (const FieldSource& field : FieldSources)
        fields[field.Field->Key] = {{"value", Value(field, record)}, {"text", SheetText(*field.Field, sheets, sheet)}};
    return fields;
}

// "0010 : 00 00 03 52 49 43 4f 48  4a 50 4e 52 30 33 02 24   ...RICOHJPNR03.$": the bytes after the offset,
// each a two-digit token at its column, for as many lines as MEDIA_CODE_COUNT names; only the last line may
// hold fewer than 16.
ordered_json RawBlock(const std::vector<std::string>& record) {
    const std::optional<std::string> count = RecordValue(record, RecordKey::MediaCodeCount);
    const std::optional<long long> lines = count ? WholeNumber(*count) : std::nullopt;
    if (!lines || *lines < 1 || *lines > MaxMediaCodeLines)
        return nullptr;
    std::string hex;
    for (long long n = 1; n <= *lines; ++n) {
        char key[40];
        std::snprintf(key, sizeof key, "%s%02lld", RecordKey::MediaCodePrefix, n);
        const std::optional<std::string> line = RecordValue(record, key);
        if (!line || line->size() < FirstByteColumn || line->compare(4, 3, " : ") != 0)
            return nullptr;
        std::size_t bytes = 0;
        for (; bytes < BytesPerMediaCodeLine; ++bytes) {
            const std::size_t at = ByteColumn(bytes);
            if (at + 2 > line->size() || !std::isxdigit(static_cast<unsigned char>((*line)[at])) ||
                !std::isxdigit(static_cast<unsigned char>((*line)[at + 1])))
                break;
            hex += line->substr(at, 2);
        }
        if (bytes == 0 || (bytes < BytesPerMediaCodeLine && n != *lines))
            return nullptr;
    }
    return hex;
}

} // namespace tavrel::cli
