// SPDX-License-Identifier: GPL-3.0-or-later
// The database pages' data as JSON for scripts; texts converted from Windows-1252 to UTF-8.
#pragma once
#include "server/core/DiscViews.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::server {

// {"discs":[{"udi","disc_type","manufacturer_id","manufacturer_name",
//  "media_type_id","submissions","ratings":{...},"newest"}],
//  "total","page","pages"}; texts cut to ShownTextBytes. total negative: discs.size().
std::string DiscListJson(const std::vector<DiscSummary>& discs, std::int64_t page = 1, std::int64_t total = -1);

// {"udi","submissions":[{"id","received","drive":{...},"rating","remarks","remarks_cut","recording_speeds",
//  "drive_write_speeds"}],"total","page","pages"}: speeds as numbers (null when not one), remarks cut.
std::string DiscJson(std::string_view udi, const std::vector<SubmissionView>& submissions, std::int64_t page = 1,
                     std::int64_t total = -1);

// One submission as in DiscJson with its remarks whole and its "udi".
std::string SubmissionJson(const SubmissionView& submission);

// "2026-12-13T03:25:07Z".
std::string IsoTime(std::int64_t unixSeconds);

} // namespace tavrel::server
