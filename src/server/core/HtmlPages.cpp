// SPDX-License-Identifier: GPL-3.0-or-later
// HTML rendering of the disc list and a disc's page.
#include "server/core/HtmlPages.h"

#include "protocol/RecordKeys.h"

#include "protocol/FormEncoding.h"
#include "server/core/ExecLog.h"
#include "text/OutsideText.h"

namespace tavrel::server {

namespace {

constexpr std::string_view PageHead = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                      "<title>";
constexpr std::string_view PageStyle =
    "</title><style>body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
    "td,th{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}</style></head><body>\n";
constexpr std::string_view PageFoot = "</body></html>\n";

std::string Page(std::string_view title, const std::string& body) {
    std::string page;
    page.append(PageHead).append(HtmlText(title)).append(PageStyle).append(body).append(PageFoot);
    return page;
}

std::string Cell(std::string_view windows1252) {
    return "<td>" + HtmlText(windows1252) + "</td>";
}

std::string NumberCell(std::int64_t value) {
    return "<td>" + std::to_string(value) + "</td>";
}

std::string JoinedCell(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values)
        joined += (joined.empty() ? "" : ", ") + HtmlText(value);
    return "<td>" + joined + "</td>";
}

std::string RatingsText(const DiscSummary& disc) {
    return "Good " + std::to_string(disc.good) + " / Average " + std::to_string(disc.average) + " / Bad " +
           std::to_string(disc.bad) + " / None " + std::to_string(disc.noRating);
}

} // namespace

std::string HtmlText(std::string_view windows1252) {
    const std::string utf8 = DisplayText(windows1252);
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c; // the shown form holds no control byte
        }
    }
    return escaped;
}

std::string_view RatingText(std::string_view rating) {
    if (rating == protocol::Rating::Good)
        return "Good";
    if (rating == protocol::Rating::Average)
        return "Average";
    if (rating == protocol::Rating::Bad)
        return "Bad";
    if (rating == protocol::Rating::None)
        return "None";
    return "-";
}

std::string DiscListPage(const std::vector<DiscSummary>& discs) {
    std::string body = "<h1>Media database</h1>\n<p>" + std::to_string(discs.size()) +
                       " discs.</p>\n<table id=\"discs\"><tr><th>UDI</th><th>Disc type</th><th>Manufacturer ID</th>"
                       "<th>Media type ID</th><th>Submissions</th><th>Ratings</th></tr>\n";
    for (const DiscSummary& disc : discs) {
        body += "<tr><td><a href=\"scriptname.php?UDI=" + protocol::UrlEncode(disc.udi) + "\">" + HtmlText(disc.udi) +
                "</a></td>" + Cell(disc.discType) + Cell(disc.manufacturerId) + Cell(disc.mediaTypeId) +
                NumberCell(disc.submissions) + Cell(RatingsText(disc)) + "</tr>\n";
    }
    body += "</table>\n";
    return Page("Media database", body);
}

std::string DiscPage(std::string_view udi, const std::vector<SubmissionView>& submissions) {
    std::string body = "<p><a href=\"scriptname.php\">All discs</a></p>\n<h1>" + HtmlText(udi) + "</h1>\n<p>" +
                       std::to_string(submissions.size()) + " submissions.</p>\n";
    body += "<table id=\"submissions\"><tr><th>Drive</th><th>Firmware</th><th>Recording speeds</th>"
            "<th>Drive write speeds</th><th>Rating</th><th>Remarks</th><th>Date</th></tr>\n";
    for (const SubmissionView& view : submissions) {
        body += "<tr>" + Cell(view.driveVendor + " " + view.driveProduct) + Cell(view.driveFirmware) +
                JoinedCell(view.recordingSpeeds) + JoinedCell(view.driveSpeeds) + Cell(RatingText(view.rating)) +
                "<td class=\"remarks\">" + HtmlText(view.remark1) + "<br>" + HtmlText(view.remark2) + "</td>" +
                Cell(UtcTimeText(view.receivedAt)) + "</tr>\n";
    }
    body += "</table>\n";
    return Page(udi, body);
}

} // namespace tavrel::server
