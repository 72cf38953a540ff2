// SPDX-License-Identifier: GPL-3.0-or-later
// What the database pages show: one row per disc, and a disc's submissions as read from their records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel::server {

// One disc of the list; texts are record bytes (Windows-1252).
struct DiscSummary {
    std::string udi;
    std::string discType;
    std::string manufacturerId;
    std::string mediaTypeId;
    std::int64_t submissions = 0;
    std::int64_t good = 0;
    std::int64_t average = 0;
    std::int64_t bad = 0;
    std::int64_t noRating = 0; // NO_RATING or no rating sent: the four add up to submissions
    std::int64_t newest = 0;   // when the last submission arrived (seconds since 1970)
};

// The pages show this many rows at a time, and texts from outside cut to this many characters (bytes: the
// texts are Windows-1252), the whole text on the page of the one submission.
inline constexpr std::int64_t RowsPerPage = 50;
inline constexpr std::size_t ShownTextBytes = 200;

// The highest page number asked for; further pages are empty anyway.
inline constexpr std::int64_t MaxPageNumber = 1000000;

enum class DiscOrder { Udi, Submissions, Newest };

// Which discs the list shows: UDIs starting with prefix (bytes), in this order, page 1, 2, ...
struct DiscListQuery {
    std::string prefix;
    DiscOrder order = DiscOrder::Udi;
    std::int64_t page = 1;
};

// The number of pages for total rows (at least 1).
std::int64_t PageCount(std::int64_t total);

// A submission as stored: when it arrived and its record lines joined with LF.
struct StoredSubmission {
    std::int64_t receivedAt = 0;
    std::string record; // may be cut short on list pages (see MediaStore)
    std::int64_t id = 0;
    std::string rating; // the rating column: GOOD_RATING ... or empty
};

// A submission as the disc page shows it; texts are record bytes (Windows-1252).
struct SubmissionView {
    std::int64_t id = 0;
    std::int64_t receivedAt = 0;
    std::string udi;
    std::string driveVendor;
    std::string driveProduct;
    std::string driveFirmware;
    std::string rating; // GOOD_RATING ... or empty
    std::string remark1;
    std::string remark2;
    std::vector<std::string> recordingSpeeds; // DISC_REC_SPEED_nn
    std::vector<std::string> driveSpeeds;     // DRIVE_SPEED_DESC_nn
};

SubmissionView ViewOf(const StoredSubmission& stored);

} // namespace tavrel::server
