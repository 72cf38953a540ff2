// SPDX-License-Identifier: GPL-3.0-or-later
// HTML rendering of the disc list and a disc's page.
#include "server/core/HtmlPages.h"

#include "protocol/FormEncoding.h"
#include "protocol/RecordKeys.h"
#include "server/core/DiscMakers.h"
#include "server/core/ExecLog.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <functional>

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

// At most ShownTextBytes of a text, with "..." (85h in Windows-1252) when it was longer.
std::string Cut(std::string_view windows1252) {
    if (windows1252.size() <= ShownTextBytes)
        return std::string(windows1252);
    return std::string(windows1252.substr(0, ShownTextBytes)) + "\x85";
}

std::string Cell(std::string_view windows1252) {
    return "<td>" + HtmlText(Cut(windows1252)) + "</td>";
}

std::string NumberCell(std::int64_t value) {
    return "<td>" + std::to_string(value) + "</td>";
}

std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values) {
        joined += (joined.empty() ? "" : ", ") + value;
        if (joined.size() > ShownTextBytes)
            break;
    }
    return joined;
}

// The manufacturer ID with the company it names beside it, when the maker table knows it.
std::string ManufacturerCell(const DiscSummary& disc) {
    std::string cell = Cell(disc.manufacturerId);
    if (const std::optional<std::string> name = MakerNameOf(disc.discType, disc.manufacturerId))
        cell.insert(cell.size() - 5, " <span class=\"maker\">(" + HtmlUtf8Text(*name) + ")</span>");
    return cell;
}

const char* OrderName(DiscOrder order) {
    switch (order) {
    case DiscOrder::Submissions:
        return "submissions";
    case DiscOrder::Newest:
        return "newest";
    case DiscOrder::Udi:
        break;
    }
    return "udi";
}

// "scriptname.php?prefix=..&sort=..&page=N" for the list as queried, on another page.
std::string ListAddress(const DiscListQuery& query, std::int64_t page) {
    std::string address = "scriptname.php?sort=" + std::string(OrderName(query.order));
    if (!query.prefix.empty())
        address += "&amp;prefix=" + protocol::UrlEncode(query.prefix);
    return address + "&amp;page=" + std::to_string(page);
}

std::string DiscAddress(std::string_view udi, std::int64_t page) {
    std::string address = "scriptname.php?UDI=" + protocol::UrlEncode(udi);
    if (page > 1)
        address += "&amp;page=" + std::to_string(page);
    return address;
}

// "Page 2 of 7." with links to the previous and next pages.
std::string Pager(std::int64_t page, std::int64_t total, const std::function<std::string(std::int64_t)>& address) {
    const std::int64_t pages = PageCount(total);
    std::string text = "<p class=\"pages\">Page " + std::to_string(page) + " of " + std::to_string(pages) + ".";
    if (page > 1)
        text += " <a href=\"" + address(std::min(page - 1, pages)) + "\">Previous</a>";
    if (page < pages)
        text += " <a href=\"" + address(page + 1) + "\">Next</a>";
    return text + "</p>\n";
}

std::string SearchForm(const DiscListQuery& query) {
    std::string form = "<form method=\"get\" action=\"scriptname.php\"><label>UDI starts with <input "
                       "name=\"prefix\" value=\"" +
                       HtmlText(Cut(query.prefix)) + "\"></label> <label>Sort by <select name=\"sort\">";
    for (const auto& [order, caption] :
         {std::pair{DiscOrder::Udi, "UDI"}, std::pair{DiscOrder::Submissions, "most submissions"},
          std::pair{DiscOrder::Newest, "newest submission"}}) {
        form += std::string("<option value=\"") + OrderName(order) + "\"" + (order == query.order ? " selected" : "") +
                ">" + caption + "</option>";
    }
    return form + "</select></label> <button>Show</button></form>\n";
}

} // namespace

namespace {

// A shown text (no control byte) with the five markup characters escaped.
std::string Escaped(std::string_view shown) {
    std::string escaped;
    escaped.reserve(shown.size());
    for (const char c : shown) {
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

} // namespace

std::string HtmlText(std::string_view windows1252) {
    return Escaped(DisplayText(windows1252));
}

std::string HtmlUtf8Text(std::string_view utf8) {
    return Escaped(SafeUtf8Text(utf8));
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

std::string DiscListPage(const std::vector<DiscSummary>& discs, const DiscListQuery& query, std::int64_t total) {
    if (total < 0)
        total = static_cast<std::int64_t>(discs.size());
    std::string body = "<h1>Media database</h1>\n" + SearchForm(query) + "<p>" + std::to_string(total) +
                       " discs.</p>\n<table id=\"discs\"><tr><th>UDI</th><th>Disc type</th><th>Manufacturer ID</th>"
                       "<th>Media type ID</th><th>Submissions</th><th>Good</th><th>Average</th><th>Bad</th>"
                       "<th>None</th><th>Newest</th></tr>\n";
    for (const DiscSummary& disc : discs) {
        body += "<tr><td><a href=\"" + DiscAddress(disc.udi, 1) + "\">" + HtmlText(Cut(disc.udi)) + "</a></td>" +
                Cell(disc.discType) + ManufacturerCell(disc) + Cell(disc.mediaTypeId) + NumberCell(disc.submissions) +
                NumberCell(disc.good) + NumberCell(disc.average) + NumberCell(disc.bad) + NumberCell(disc.noRating) +
                Cell(UtcTimeText(disc.newest)) + "</tr>\n";
    }
    body += "</table>\n" + Pager(query.page, total, [&query](std::int64_t page) { return ListAddress(query, page); });
    return Page("Media database", body);
}

std::string DiscPage(std::string_view udi, const std::vector<SubmissionView>& submissions, std::int64_t page,
                     std::int64_t total) {
    if (total < 0)
        total = static_cast<std::int64_t>(submissions.size());
    std::string body = "<p><a href=\"scriptname.php\">All discs</a></p>\n<h1>" + HtmlText(Cut(udi)) + "</h1>\n<p>" +
                       std::to_string(total) + " submissions.</p>\n";
    body += "<table id=\"submissions\"><tr><th>Drive</th><th>Firmware</th><th>Recording speeds</th>"
            "<th>Drive write speeds</th><th>Rating</th><th>Remarks</th><th>Date</th></tr>\n";
    for (const SubmissionView& view : submissions) {
        const bool cut = view.remark1.size() > ShownTextBytes || view.remark2.size() > ShownTextBytes;
        body += "<tr>" + Cell(view.driveVendor + " " + view.driveProduct) + Cell(view.driveFirmware) +
                Cell(Joined(view.recordingSpeeds)) + Cell(Joined(view.driveSpeeds)) + Cell(RatingText(view.rating)) +
                "<td class=\"remarks\">" + HtmlText(Cut(view.remark1)) + "<br>" + HtmlText(Cut(view.remark2)) +
                (cut ? " <a href=\"scriptname.php?ID=" + std::to_string(view.id) + "\">whole text</a>" : "") +
                "</td><td><a href=\"scriptname.php?ID=" + std::to_string(view.id) + "\">" +
                UtcTimeText(view.receivedAt) + "</a></td></tr>\n";
    }
    body += "</table>\n" + Pager(page, total, [udi](std::int64_t other) { return DiscAddress(udi, other); });
    return Page(Cut(udi), body);
}

std::string SubmissionPage(const SubmissionView& view) {
    std::string joinedRecording;
    for (const std::string& speed : view.recordingSpeeds)
        joinedRecording += (joinedRecording.empty() ? "" : ", ") + speed;
    std::string joinedDrive;
    for (const std::string& speed : view.driveSpeeds)
        joinedDrive += (joinedDrive.empty() ? "" : ", ") + speed;
    const auto row = [](std::string_view caption, std::string_view windows1252) {
        return "<tr><th>" + std::string(caption) + "</th><td>" + HtmlText(windows1252) + "</td></tr>\n";
    };
    std::string body = "<p><a href=\"" + DiscAddress(view.udi, 1) + "\">All submissions of this disc</a></p>\n" +
                       "<h1>Submission " + std::to_string(view.id) + "</h1>\n<table id=\"submission\">\n";
    body += row("UDI", view.udi) + row("Drive", view.driveVendor + " " + view.driveProduct) +
            row("Firmware", view.driveFirmware) + row("Recording speeds", joinedRecording) +
            row("Drive write speeds", joinedDrive) + row("Rating", RatingText(view.rating)) +
            row("Remark 1", view.remark1) + row("Remark 2", view.remark2) + row("Date", UtcTimeText(view.receivedAt)) +
            "</table>\n";
    return Page("Submission " + std::to_string(view.id), body);
}

} // namespace tavrel::server
