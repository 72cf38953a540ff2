// SPDX-License-Identifier: GPL-3.0-or-later
// The 'Media Code'-block listing, its MEDIA_CODE record lines and the outside-site paste text.
#include "decode/MediaCodeListing.h"

#include "protocol/RecordKeys.h"

#include "decode/CapacityText.h"

#include <cstdio>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr std::size_t PartialListingWithHeader = 108; // what a partial read returns: header and 104 bytes
constexpr std::size_t PartialListingWithoutHeader = 104;
constexpr std::size_t PasteRule = 64;
constexpr std::size_t PasteBytesPerLine = 16;
constexpr std::size_t PastePlusLength = 64;  // the paste text lists header and 60 block bytes of ADIP
constexpr std::size_t PasteMinusLength = 48; // and header and 44 bytes of pre-recorded information

void ListHeaderLines(DecodeContext& context, BlockKind kind, bool discardHeader) {
    LogOutput& log = context.Log;
    if (kind == BlockKind::AdipMethod2) {
        log.PrintMediaBlock("** WARNING : Format 11h (Method 1) Is Recommended ADIP Retrieval Method");
        log.PrintMediaBlock("** WARNING : Format 00h (Method 2) Data May Contain Drive Modified Values");
    }
    log.PrintMediaBlock("** INFO : Hex Dump Of 'Media Code'-Block Listed Below");
    if (discardHeader)
        log.PrintMediaBlock("** INFO : 4-Byte Header Preceding 'Media Code'-Block Discarded");
    else
        log.PrintMediaBlock("** INFO : 4-Byte Header Preceding 'Media Code'-Block Present But Cleared");
    switch (kind) {
    case BlockKind::AdipMethod1:
        log.PrintMediaBlock("** INFO : Format 11h (Method 1) - ADIP Information");
        break;
    case BlockKind::AdipMethod2:
        log.PrintMediaBlock("** INFO : Format 00h (Method 2) - Physical Information (Copy Of ADIP)");
        break;
    case BlockKind::Prerecorded:
        log.PrintMediaBlock("** INFO : Format 0Eh - Pre-Recorded Information In Lead-In");
        break;
    }
}

} // namespace

void ListMediaCodeBlock(DecodeContext& context, MediaCodeBuffer& buffer, BlockKind kind) {
    std::fill_n(buffer.begin(), ResponseHeaderSize, std::uint8_t(0));
    const bool discardHeader = context.Options.DiscardHeader;
    ListHeaderLines(context, kind, discardHeader);

    const std::size_t start = discardHeader ? ResponseHeaderSize : 0;
    std::size_t length = (discardHeader ? 0 : ResponseHeaderSize) + MediaCodeBlockSize;
    if (context.Options.ReduceTransferLength) {
        context.Log.PrintMediaBlock("** WARNING : 'Media Code'-Block Is Only Partially Retrieved");
        context.Record.AddDataLine("%s=TRUE", RecordKey::ApplicationReducedMediaCodeBlock);
        length = discardHeader ? PartialListingWithoutHeader : PartialListingWithHeader;
    }
    context.Listing.DumpToRecord = false;
    context.Drive.HexDump(buffer.data() + start, length, ChannelListing, DumpOffset);

    context.Record.AddDataLine("%s=16", RecordKey::MediaCodeCount);
    context.Listing.DumpToRecord = true;
    context.Listing.RecordIndex = 1;
    context.Listing.RecordKeyPrefix = RecordKey::MediaCodePrefix;
    context.Drive.HexDump(buffer.data() + ResponseHeaderSize, MediaCodeBlockSize, ChannelListing, DumpOffset);
    context.Listing.DumpToRecord = false;
    context.Log.ScrollToTop(LogWindowId::MediaBlock);
}

void ListDiscBytes(DecodeContext& context, std::span<const std::uint8_t> bytes, const char* sourceLine) {
    context.Log.PrintMediaBlock("** INFO : Hex Dump Of 'Media Code'-Block Listed Below");
    context.Log.PrintMediaBlock("%s", sourceLine);
    context.Listing.DumpToRecord = false;
    context.Drive.HexDump(bytes.data(), bytes.size(), ChannelListing, DumpOffset);
    context.Record.AddDataLine("%s=%d", RecordKey::MediaCodeCount, int((bytes.size() + 15) / 16));
    context.Listing.DumpToRecord = true;
    context.Listing.RecordIndex = 1;
    context.Listing.RecordKeyPrefix = RecordKey::MediaCodePrefix;
    context.Drive.HexDump(bytes.data(), bytes.size(), ChannelListing, DumpOffset);
    context.Listing.DumpToRecord = false;
    context.Log.ScrollToTop(LogWindowId::MediaBlock);
}

void FormatForDunmere(DecodeContext& context, const MediaCodeBuffer& buffer, BlockKind kind) {
    std::vector<std::string>& paste = context.Sheets.PasteLines;
    const std::string rule(PasteRule, '-');
    paste.push_back(rule);
    paste.push_back("** INFO : Data Below Is Formatted For " + context.MediaSiteHost + "/DVDmedia");
    paste.push_back("** INFO : 4-Byte Header Present But Has Been Cleared To Zero");
    std::size_t length = PastePlusLength;
    switch (kind) {
    case BlockKind::AdipMethod1:
        paste.push_back("** INFO : Format 11h - ADIP Information");
        break;
    case BlockKind::AdipMethod2:
        paste.push_back("** WARNING : Format 11h Is Recommended ADIP Retrieval Method");
        paste.push_back("** WARNING : Format 00h Data May Contain Drive Modified Values");
        paste.push_back("** INFO : Format 00h - Physical Information (Copy Of ADIP)");
        break;
    case BlockKind::Prerecorded:
        paste.push_back("** INFO : Format 0Eh - Pre-Recorded Information In Lead-In");
        length = PasteMinusLength;
        break;
    }
    paste.push_back(rule);
    paste.push_back("Complete DVD Media Code = ");

    std::array<std::uint8_t, PastePlusLength> copy{};
    std::copy_n(buffer.begin(), length, copy.begin());
    std::fill_n(copy.begin(), ResponseHeaderSize, std::uint8_t(0));
    for (std::size_t offset = 0; offset < length; offset += PasteBytesPerLine) {
        std::string line;
        char hex[4];
        for (std::size_t i = 0; i < PasteBytesPerLine; ++i) {
            std::snprintf(hex, sizeof hex, "%02x ", copy[offset + i]);
            line += hex;
        }
        line += PrintableText(copy.data() + offset, PasteBytesPerLine);
        paste.push_back(line);
    }
    paste.push_back(rule);
}

} // namespace tavrel
