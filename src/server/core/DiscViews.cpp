// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a stored record into the fields of the disc page.
#include "server/core/DiscViews.h"

#include "protocol/RecordKeys.h"
#include "server/core/RecordFields.h"

namespace tavrel::server {

namespace RecordKey = protocol::RecordKey;

namespace {

std::vector<std::string> Texts(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

} // namespace

std::int64_t PageCount(std::int64_t total) {
    return total <= 0 ? 1 : (total + RowsPerPage - 1) / RowsPerPage;
}

SubmissionView ViewOf(const StoredSubmission& stored) {
    const std::vector<std::string> lines = SplitRecordLines(stored.record);
    const RecordFields fields(lines);
    SubmissionView view;
    view.id = stored.id;
    view.receivedAt = stored.receivedAt;
    view.udi = fields.Value(RecordKey::UniqueDiscId).value_or("");
    view.driveVendor = fields.Value(RecordKey::DriveVendorId).value_or("");
    view.driveProduct = fields.Value(RecordKey::DriveProductId).value_or("");
    view.driveFirmware = fields.Value(RecordKey::DriveFirmware).value_or("");
    view.rating = fields.Value(RecordKey::UserRating).value_or(stored.rating);
    view.remark1 = fields.Value(RecordKey::ExtraInfo1).value_or("");
    view.remark2 = fields.Value(RecordKey::ExtraInfo2).value_or("");
    view.recordingSpeeds = Texts(fields.Numbered(RecordKey::DiscRecordingSpeedPrefix));
    view.driveSpeeds = Texts(fields.Numbered(RecordKey::DriveSpeedPrefix));
    return view;
}

} // namespace tavrel::server
