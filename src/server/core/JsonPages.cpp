// SPDX-License-Identifier: GPL-3.0-or-later
// JSON rendering of the disc list and a disc's submissions.
#include "server/core/JsonPages.h"

#include "server/core/ExecLog.h"
#include "text/OutsideText.h"

#include <nlohmann/json.hpp>

namespace tavrel::server {

namespace {

using json = nlohmann::ordered_json;

json Text(std::string_view windows1252) {
    return DisplayText(windows1252);
}

json Texts(const std::vector<std::string>& values) {
    json list = json::array();
    for (const std::string& value : values)
        list.push_back(Text(value));
    return list;
}

std::string IsoTime(std::int64_t unixSeconds) {
    std::string text = UtcTimeText(unixSeconds); // "2026-12-13 03:25 UTC"
    return text.substr(0, 10) + "T" + text.substr(11, 5) + "Z";
}

std::string Dump(const json& value) {
    // Every text went through the Windows-1252 conversion, so it is valid UTF-8; replace just in case.
    return value.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace

std::string DiscListJson(const std::vector<DiscSummary>& discs) {
    json list = json::array();
    for (const DiscSummary& disc : discs) {
        list.push_back(
            {{"udi", Text(disc.udi)},
             {"disc_type", Text(disc.discType)},
             {"manufacturer_id", Text(disc.manufacturerId)},
             {"media_type_id", Text(disc.mediaTypeId)},
             {"submissions", disc.submissions},
             {"ratings",
              {{"good", disc.good}, {"average", disc.average}, {"bad", disc.bad}, {"none", disc.noRating}}}});
    }
    return Dump({{"discs", list}});
}

std::string DiscJson(std::string_view udi, const std::vector<SubmissionView>& submissions) {
    json list = json::array();
    for (const SubmissionView& view : submissions) {
        list.push_back({{"received", IsoTime(view.receivedAt)},
                        {"drive",
                         {{"vendor", Text(view.driveVendor)},
                          {"product", Text(view.driveProduct)},
                          {"firmware", Text(view.driveFirmware)}}},
                        {"rating", view.rating},
                        {"remarks", Texts({view.remark1, view.remark2})},
                        {"recording_speeds", Texts(view.recordingSpeeds)},
                        {"drive_write_speeds", Texts(view.driveSpeeds)}});
    }
    return Dump({{"udi", Text(udi)}, {"submissions", list}});
}

} // namespace tavrel::server
