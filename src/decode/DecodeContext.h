// SPDX-License-Identifier: GPL-3.0-or-later
// What a decoder reads and writes during one identification.
#pragma once
#include "decode/IdentificationRecord.h"
#include "drivelib/CommandSet.h"
#include "drivelib/DriveOutput.h"
#include "drivelib/MmcCommands.h"
#include "output/LogOutput.h"
#include "output/OptionState.h"
#include "output/ResultSheets.h"

#include <array>
#include <string>

namespace tavrel {

using MediaCodeBuffer = std::array<std::uint8_t, Mmc::MediaCodeBufferSize>;

// The disc families an identification tells apart.
enum DiscKind : int { DiscKindNone = 0, DiscKindPlus = 1, DiscKindMinus = 2, DiscKindBd = 3, DiscKindCd = 4 };

// What the decoders read and write during one identification: the drive, the outputs, the record,
// the result sheets and the options.
struct DecodeContext {
    CommandSet& Drive;
    LogOutput& Log;
    IdentificationRecord& Record;
    ResultSheets& Sheets;
    ListingRoute& Listing; // DumpToRecord and RecordIndex
    const OptionState& Options;
    int DiscKind = DiscKindNone;
    std::string SelectedDriveText; // the drive list item of the selected drive
    std::string* SubmissionDiscLabel = nullptr;
    std::string MediaSiteHost; // host name of the outside media-database site
};

// A bracketed label's text without its first and last character ("[General Purpose]" -> "General
// Purpose"), as the record carries it.
inline std::string WithoutBrackets(const std::string& label) {
    return label.size() < 2 ? std::string() : label.substr(1, label.size() - 2);
}

// Bytes of the READ DVD STRUCTURE response: a 4-byte header, then the 256-byte 'Media Code'-block.
constexpr std::size_t ResponseHeaderSize = 4;
constexpr std::size_t MediaCodeBlockSize = 256;

} // namespace tavrel
