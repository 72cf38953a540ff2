// SPDX-License-Identifier: GPL-3.0-or-later
// The database pages' data as JSON for scripts; texts converted from Windows-1252 to UTF-8.
#pragma once
#include "server/core/DiscViews.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::server {

// {"discs":[{"udi","disc_type","manufacturer_id","manufacturer_name","media_type_id","submissions",
// "ratings":{...}}]}
std::string DiscListJson(const std::vector<DiscSummary>& discs);

// {"udi","submissions":[{"received","drive":{...},"rating","remarks","recording_speeds","drive_write_speeds"}]}
std::string DiscJson(std::string_view udi, const std::vector<SubmissionView>& submissions);

} // namespace tavrel::server
