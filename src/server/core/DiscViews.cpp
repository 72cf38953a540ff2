// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a stored record into the fields of the disc page.
#include "server/core/DiscViews.h"

#include "server/core/RecordFields.h"

namespace tavrel::server {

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
    view.udi = fields.Value("UNIQUE_DISC_ID").value_or("");
    view.driveVendor = fields.Value("DRIVE_VENDOR_ID").value_or("");
    view.driveProduct = fields.Value("DRIVE_PRODUCT_ID").value_or("");
    view.driveFirmware = fields.Value("DRIVE_FW").value_or("");
    view.rating = fields.Value("USER_RATING").value_or(stored.rating);
    view.remark1 = fields.Value("EXTRA_INFO_01").value_or("");
    view.remark2 = fields.Value("EXTRA_INFO_02").value_or("");
    view.recordingSpeeds = Texts(fields.Numbered("DISC_REC_SPEED_"));
    view.driveSpeeds = Texts(fields.Numbered("DRIVE_SPEED_DESC_"));
    return view;
}

} // namespace tavrel::server
