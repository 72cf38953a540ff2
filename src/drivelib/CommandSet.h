// SPDX-License-Identifier: GPL-3.0-or-later
// The MMC commands the program sends, one wrapper each.
#pragma once
#include "drivelib/Aspi.h"
#include "drivelib/LibraryOptions.h"

#include <cstdint>

namespace tavrel {

// The prepared commands of the program, one small wrapper each, and the byte-order helpers. Each
// returns the status of the last outcome; callers judge it (1 = complete) and parse the data.
class CommandSet : public ASPI {
public:
    using ASPI::ASPI;

    static void SwapBytes16(std::uint16_t* value);
    static void SwapBytes32(std::uint32_t* value);

    std::uint8_t TestUnitReady();
    // INQUIRY of 56 bytes; the buffer is cleared first and stays all zero after a failure.
    std::uint8_t Inquiry(std::uint8_t* buffer56);
    // GET CONFIGURATION for one feature, 20 bytes in.
    std::uint8_t GetConfiguration(std::uint8_t featureCode, std::uint8_t* buffer20);
    // READ DVD STRUCTURE of a format with the given allocation length (300 or 108).
    std::uint8_t ReadDvdStructure(std::uint8_t format, std::uint8_t* buffer, std::uint32_t allocationLength);
    // GET PERFORMANCE, write speed descriptors, 328 bytes in.
    std::uint8_t GetPerformanceWriteSpeeds(std::uint8_t* buffer328);
    // MODE SENSE (10) of the capabilities page 2Ah, 120 bytes in.
    std::uint8_t ModeSenseCapabilities(std::uint8_t* buffer120);
    // READ DISC STRUCTURE, media type BD, format 00h (Disc Information), layer field 0, 4100 bytes in; the
    // buffer is cleared first.
    std::uint8_t ReadBdDiscInformation(std::uint8_t* buffer4100);
    // READ TOC/PMA/ATIP format 4 (ATIP) with MSF times, 28 bytes in; the buffer is cleared first.
    std::uint8_t ReadAtip(std::uint8_t* buffer28);
    // READ FORMAT CAPACITIES, 252 bytes in; the buffer is cleared first.
    std::uint8_t ReadFormatCapacities(std::uint8_t* buffer252);
    // READ TRACK INFORMATION of track 1, 48 bytes in; the buffer is cleared first.
    std::uint8_t ReadTrackInformation(std::uint8_t* buffer48);

    // READ DVD STRUCTURE of a format into a cleared 400-byte buffer, 300 bytes or, with partial
    // retrieval on, 108 bytes.
    std::uint8_t ReadMediaCodeBlock(std::uint8_t format, std::uint8_t* buffer400);

    void SetOptions(const LibraryOptions* options) { options_ = options; }

private:
    const LibraryOptions* options_ = nullptr;
};

} // namespace tavrel
