// SPDX-License-Identifier: GPL-3.0-or-later
// JSON rendering of the disc list and a disc's submissions.
#include "server/core/JsonPages.h"

#include "server/core/DiscMakers.h"
#include "server/core/ExecLog.h"
#include "text/OutsideText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tavrel::server {

namespace {

using json = nlohmann::ordered_json;

json Text(std::string_view windows1252) {
    return DisplayText(windows1252);
}

// At most ShownTextBytes of a text.
json CutText(std::string_view windows1252) {
    return Text(windows1252.substr(0, ShownTextBytes));
}

// A speed as a number ("2.4", "8x" -> 2.4, 8); null for NOT_SUPPORTED_BY_THIS_DISC_TYPE or anything else that
// is no number.
json Speed(std::string_view text) {
    if (!text.empty() && (text.back() == 'x' || text.back() == 'X'))
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return nullptr;
    return value;
}

json Speeds(const std::vector<std::string>& values) {
    json list = json::array();
    for (const std::string& value : values)
        list.push_back(Speed(value));
    return list;
}

json Submission(const SubmissionView& view, bool whole) {
    const auto remark = [whole](std::string_view text) { return whole ? Text(text) : CutText(text); };
    return {{"id", view.id},
            {"received", IsoTime(view.receivedAt)},
            {"drive",
             {{"vendor", CutText(view.driveVendor)},
              {"product", CutText(view.driveProduct)},
              {"firmware", CutText(view.driveFirmware)}}},
            {"rating", view.rating},
            {"remarks", {remark(view.remark1), remark(view.remark2)}},
            {"remarks_cut", !whole && (view.remark1.size() > ShownTextBytes || view.remark2.size() > ShownTextBytes)},
            {"recording_speeds", Speeds(view.recordingSpeeds)},
            {"drive_write_speeds", Speeds(view.driveSpeeds)}};
}

// The company the ID names (the shipped maker table), or null.
json ManufacturerName(const DiscSummary& disc) {
    const std::optional<std::string> name = MakerNameOf(disc.discType, disc.manufacturerId);
    return name ? json(*name) : json(nullptr);
}

std::string Dump(const json& value) {
    // Every text went through the Windows-1252 conversion, so it is valid UTF-8; replace just in case.
    return value.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace

std::string IsoTime(std::int64_t unixSeconds) {
    const std::int64_t day = DayOf(unixSeconds);
    const std::int64_t second = unixSeconds - day * 86400;
    char seconds[8];
    std::snprintf(seconds, sizeof seconds, ":%02lld", static_cast<long long>(second % 60));
    const std::string text = UtcTimeText(unixSeconds); // "2026-12-13 03:25 UTC"
    return text.substr(0, 10) + "T" + text.substr(11, 5) + seconds + "Z";
}

std::string DiscListJson(const std::vector<DiscSummary>& discs, std::int64_t page, std::int64_t total) {
    if (total < 0)
        total = static_cast<std::int64_t>(discs.size());
    json list = json::array();
    for (const DiscSummary& disc : discs) {
        list.push_back(
            {{"udi", CutText(disc.udi)},
             {"disc_type", CutText(disc.discType)},
             {"manufacturer_id", CutText(disc.manufacturerId)},
             {"manufacturer_name", ManufacturerName(disc)},
             {"media_type_id", CutText(disc.mediaTypeId)},
             {"submissions", disc.submissions},
             {"ratings", {{"good", disc.good}, {"average", disc.average}, {"bad", disc.bad}, {"none", disc.noRating}}},
             {"newest", IsoTime(disc.newest)}});
    }
    return Dump({{"discs", list}, {"total", total}, {"page", page}, {"pages", PageCount(total)}});
}

std::string DiscJson(std::string_view udi, const std::vector<SubmissionView>& submissions, std::int64_t page,
                     std::int64_t total) {
    if (total < 0)
        total = static_cast<std::int64_t>(submissions.size());
    json list = json::array();
    for (const SubmissionView& view : submissions)
        list.push_back(Submission(view, false));
    return Dump(
        {{"udi", CutText(udi)}, {"submissions", list}, {"total", total}, {"page", page}, {"pages", PageCount(total)}});
}

std::string SubmissionJson(const SubmissionView& submission) {
    json whole = Submission(submission, true);
    whole["udi"] = Text(submission.udi);
    return Dump(whole);
}

} // namespace tavrel::server
