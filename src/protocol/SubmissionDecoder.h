// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving side of a submission POST: from the body back to the record lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::protocol {

// Why a body is not a valid submission, checked in this order.
enum class SubmissionFault {
    None,
    BadBody,          // the body's fields: a field without "=", or a bad %-escape
    DuplicateField,   // DATA_BLOCK or CHECKSUM sent twice
    MissingDataBlock, // no DATA_BLOCK field
    MissingChecksum,  // no CHECKSUM field
    WrongChecksum,    // CHECKSUM is not the "%8X" text of the data block's CRC-32
    BadDataBlock,     // the data block's pairs: a pair without "=", or a bad %-escape
    ControlByte,      // a record line holds a byte below 20h or 7Fh (NUL, CR, LF, ...)
};

// A short English text for logs ("wrong checksum").
const char* SubmissionFaultText(SubmissionFault fault);

struct DecodedSubmission {
    std::vector<std::string> recordLines; // KEY=VALUE, bytes as sent; empty when fault is set
    SubmissionFault fault = SubmissionFault::None;
};

// Decodes the DATA_BLOCK field once, checks CHECKSUM against the CRC-32 of those bytes, then decodes the
// block's pairs into record lines. Fields other than DATA_BLOCK and CHECKSUM are ignored.
DecodedSubmission DecodeSubmission(std::string_view body);

} // namespace tavrel::protocol
