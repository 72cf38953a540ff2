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
    std::int64_t noRating = 0;
};

// A submission as stored: when it arrived and its record lines joined with LF.
struct StoredSubmission {
    std::int64_t receivedAt = 0;
    std::string record;
};

// A submission as the disc page shows it; texts are record bytes (Windows-1252).
struct SubmissionView {
    std::int64_t receivedAt = 0;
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
