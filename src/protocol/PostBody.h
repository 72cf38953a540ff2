// SPDX-License-Identifier: GPL-3.0-or-later
// The body of a submission POST: the record lines as one data block plus its checksum.
#pragma once
#include <string>
#include <vector>

namespace tavrel::protocol {

// UrlEncodePair of every record line, joined by "&", in order.
std::string BuildDataBlock(const std::vector<std::string>& recordLines);

// "DATA%5FBLOCK=" + UrlEncode(data block) + "&CHECKSUM=" + UrlEncode(ChecksumText(CRC-32 of the data block)).
// The data block is thus encoded twice; a receiver decodes the field once to get it back.
std::string BuildPostBody(const std::vector<std::string>& recordLines);

} // namespace tavrel::protocol
