// SPDX-License-Identifier: GPL-3.0-or-later
// The MMC commands the program sends, built byte by byte.
#include "drivelib/CommandSet.h"

#include "drivelib/MmcCommands.h"

#include <cstring>

namespace tavrel {

void CommandSet::SwapBytes16(std::uint16_t* value) {
    *value = std::uint16_t(*value >> 8 | *value << 8);
}

void CommandSet::SwapBytes32(std::uint32_t* value) {
    const std::uint32_t v = *value;
    *value = (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

std::uint8_t CommandSet::TestUnitReady() {
    SetCommand(Mmc::Cdb6);
    return Execute();
}

std::uint8_t CommandSet::Inquiry(std::uint8_t* buffer56) {
    SetCommand(Mmc::Cdb6, {Mmc::Inquiry, 0x00, 0x00, 0x00, int(Mmc::InquiryDriveLength), 0x00});
    SetData(buffer56, Mmc::InquiryDriveLength, DirectionIn);
    std::memset(buffer56, 0, Mmc::InquiryDriveLength);
    return Execute();
}

std::uint8_t CommandSet::GetConfiguration(std::uint8_t featureCode, std::uint8_t* buffer20) {
    // Bytes 2..3: starting feature number; bytes 7..8: allocation length.
    SetCommand(Mmc::Cdb10, {Mmc::GetConfiguration, Mmc::GetConfigurationOneFeature, 0x00, featureCode, 0x00, 0x00, 0x00,
                            0x00, int(Mmc::FeatureReplyLength), 0x00});
    SetData(buffer20, Mmc::FeatureReplyLength, DirectionIn);
    return Execute();
}

std::uint8_t CommandSet::ReadDvdStructure(std::uint8_t format, std::uint8_t* buffer, std::uint32_t allocationLength) {
    // Bytes 2..5 address 0, byte 6 layer 0, byte 7 format, bytes 8..9 allocation length, byte 10 AGID 0.
    SetCommand(Mmc::Cdb12, {Mmc::ReadDvdStructure, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, format,
                            int(allocationLength >> 8 & 0xFF), int(allocationLength & 0xFF), 0x00, 0x00});
    SetData(buffer, allocationLength, DirectionIn);
    return Execute();
}

std::uint8_t CommandSet::GetPerformanceWriteSpeeds(std::uint8_t* buffer328) {
    // Bytes 8..9: maximum number of descriptors (20); byte 10: type 03h, write speed descriptors.
    SetCommand(Mmc::Cdb12, {Mmc::GetPerformance, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            Mmc::PerformanceMaxDescriptors, Mmc::PerformanceWriteSpeeds, 0x00});
    SetData(buffer328, Mmc::PerformanceReplyLength, DirectionIn);
    return Execute();
}

std::uint8_t CommandSet::ModeSenseCapabilities(std::uint8_t* buffer120) {
    // Byte 2: page control 0 (current values), page 2Ah; bytes 7..8: allocation length.
    SetCommand(Mmc::Cdb10, {Mmc::ModeSense10, 0x00, Mmc::CapabilitiesPage, 0x00, 0x00, 0x00, 0x00, 0x00,
                            int(Mmc::ModeSenseReplyLength), 0x00});
    SetData(buffer120, Mmc::ModeSenseReplyLength, DirectionIn);
    return Execute();
}

std::uint8_t CommandSet::ReadBdDiscInformation(std::uint8_t* buffer4100) {
    // Byte 1: media type 1 (BD); bytes 2..5 address 0; byte 6 layer 0 (reserved for BD); byte 7 format 00h;
    // bytes 8..9 allocation length.
    constexpr std::uint32_t length = Mmc::BdDiscInformationLength;
    SetCommand(Mmc::Cdb12, {Mmc::ReadDvdStructure, Mmc::MediaTypeBd, 0x00, 0x00, 0x00, 0x00, 0x00,
                            Mmc::FormatDiscInformation, int(length >> 8 & 0xFF), int(length & 0xFF), 0x00, 0x00});
    SetData(buffer4100, length, DirectionIn);
    std::memset(buffer4100, 0, length);
    return Execute();
}

std::uint8_t CommandSet::ReadAtip(std::uint8_t* buffer28) {
    // Byte 1: MSF; byte 2: format 4 (ATIP); bytes 7..8: allocation length.
    SetCommand(Mmc::Cdb10, {Mmc::ReadTocPmaAtip, Mmc::TocMsf, Mmc::TocFormatAtip, 0x00, 0x00, 0x00, 0x00, 0x00,
                            int(Mmc::AtipReplyLength), 0x00});
    SetData(buffer28, Mmc::AtipReplyLength, DirectionIn);
    std::memset(buffer28, 0, Mmc::AtipReplyLength);
    return Execute();
}

std::uint8_t CommandSet::ReadFormatCapacities(std::uint8_t* buffer252) {
    // Bytes 7..8: allocation length.
    SetCommand(Mmc::Cdb10, {Mmc::ReadFormatCapacities, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            int(Mmc::FormatCapacitiesReplyLength), 0x00});
    SetData(buffer252, Mmc::FormatCapacitiesReplyLength, DirectionIn);
    std::memset(buffer252, 0, Mmc::FormatCapacitiesReplyLength);
    return Execute();
}

std::uint8_t CommandSet::ReadTrackInformation(std::uint8_t* buffer48) {
    // Byte 1: the address is a track number; bytes 2..5: track 1; bytes 7..8: allocation length.
    SetCommand(Mmc::Cdb10, {Mmc::ReadTrackInformation, Mmc::TrackAddressTrackNumber, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                            int(Mmc::TrackInformationReplyLength), 0x00});
    SetData(buffer48, Mmc::TrackInformationReplyLength, DirectionIn);
    std::memset(buffer48, 0, Mmc::TrackInformationReplyLength);
    return Execute();
}

std::uint8_t CommandSet::ReadMediaCodeBlock(std::uint8_t format, std::uint8_t* buffer400) {
    const bool partial = options_ != nullptr && options_->PartialRetrieval();
    const std::uint32_t length = partial ? Mmc::StructurePartialLength : Mmc::StructureFullLength;
    std::memset(buffer400, 0, Mmc::MediaCodeBufferSize);
    ReadDvdStructure(format, buffer400, length);
    return LastOutcome().Status;
}

} // namespace tavrel
