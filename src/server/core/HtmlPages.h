// SPDX-License-Identifier: GPL-3.0-or-later
// The database pages in HTML: every text from outside converted from Windows-1252 and escaped.
#pragma once
#include "server/core/DiscViews.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::server {

// Windows-1252 bytes as UTF-8 with &, <, >, " and ' escaped and control bytes shown as U+FFFD: safe as
// element text and as a quoted attribute value.
std::string HtmlText(std::string_view windows1252);

// The same escaping for a text that is UTF-8 already (a maker's name from the maker table), after
// SafeUtf8Text.
std::string HtmlUtf8Text(std::string_view utf8);

// One page of the disc list (total: discs matching the query; negative: discs.size()), each disc linked to
// its page, with the search form and links to the previous and next pages.
std::string DiscListPage(const std::vector<DiscSummary>& discs, const DiscListQuery& query = {},
                         std::int64_t total = -1);

// One page of a disc's submissions, oldest first (total: all of the disc's; negative: submissions.size()).
// Texts cut to ShownTextBytes; each submission linked to its own page.
std::string DiscPage(std::string_view udi, const std::vector<SubmissionView>& submissions, std::int64_t page = 1,
                     std::int64_t total = -1);

// One submission with its texts whole.
std::string SubmissionPage(const SubmissionView& submission);

// "Good", "Average", "Bad", "None", or "-" when the submission had no rating.
std::string_view RatingText(std::string_view rating);

} // namespace tavrel::server
