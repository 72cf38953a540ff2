// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a server reply into its lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::protocol {

// The lines of a reply, with CR LF, LF or CR as line breaks. A break at the very end starts no further
// line; empty lines in between are kept.
std::vector<std::string> ParseReplyLines(std::string_view reply);

} // namespace tavrel::protocol
