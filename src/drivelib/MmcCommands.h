// SPDX-License-Identifier: GPL-3.0-or-later
// Operation codes, lengths and fields of the MMC commands.
#pragma once
#include <cstdint>

namespace tavrel {

// Operation codes, lengths and fields of the commands the program sends.
namespace Mmc {
constexpr std::uint8_t TestUnitReady = 0x00;
constexpr std::uint8_t Inquiry = 0x12;
constexpr std::uint8_t ModeSense10 = 0x5A;
constexpr std::uint8_t GetConfiguration = 0x46;
constexpr std::uint8_t GetPerformance = 0xAC;
constexpr std::uint8_t ReadDvdStructure = 0xAD; // READ DISC STRUCTURE: DVD (media type 0) and BD (1)
constexpr std::uint8_t ReadFormatCapacities = 0x23;
constexpr std::uint8_t ReadTocPmaAtip = 0x43;
constexpr std::uint8_t ReadTrackInformation = 0x52;

constexpr int Cdb6 = 6, Cdb10 = 10, Cdb12 = 12;

constexpr std::uint32_t InquiryScanLength = 36;       // device scan
constexpr std::uint32_t InquiryDriveLength = 56;      // drive list
constexpr std::uint32_t FeatureReplyLength = 20;      // 8-byte feature header and one feature descriptor
constexpr std::uint32_t PerformanceReplyLength = 328; // 8-byte header and 20 descriptors of 16 bytes
constexpr std::uint32_t ModeSenseReplyLength = 120;   // 8-byte header and page 2Ah
constexpr std::uint32_t StructureFullLength = 300;    // 012Ch
constexpr std::uint32_t StructurePartialLength = 108; // 006Ch: the header and 104 block bytes
constexpr std::size_t MediaCodeBufferSize = 400;
// BD Disc Information: the 4-byte header and every DI unit of one block, the full length drives are asked
// for (the layer field is reserved for BD: all units come in the one reply).
constexpr std::uint32_t BdDiscInformationLength = 4100;
constexpr std::uint32_t AtipReplyLength = 28;              // 4-byte header and 24 bytes of ATIP
constexpr std::uint32_t FormatCapacitiesReplyLength = 252; // 4-byte header and up to 31 descriptors
constexpr std::uint32_t TrackInformationReplyLength = 48;

constexpr std::uint8_t GetConfigurationOneFeature = 0x02; // request type 10b
constexpr std::uint8_t PerformanceWriteSpeeds = 0x03;     // type: write speed descriptors
constexpr std::uint8_t PerformanceMaxDescriptors = 20;
constexpr std::uint8_t CapabilitiesPage = 0x2A;
constexpr std::uint8_t MediaTypeBd = 0x01;             // READ DISC STRUCTURE byte 1, low four bits
constexpr std::uint8_t FormatDiscInformation = 0x00;   // BD: the Disc Information of the PIC zone
constexpr std::uint8_t TocFormatAtip = 0x04;           // READ TOC/PMA/ATIP byte 2
constexpr std::uint8_t TocMsf = 0x02;                  // READ TOC/PMA/ATIP byte 1: times as minute, second, frame
constexpr std::uint8_t TrackAddressTrackNumber = 0x01; // READ TRACK INFORMATION byte 1: address is a track

// READ DVD STRUCTURE formats that hold the 'Media Code'-block.
constexpr std::uint8_t FormatAdip = 0x11;        // ADIP information (method 1)
constexpr std::uint8_t FormatPhysical = 0x00;    // physical format information, the copy of the ADIP (method 2)
constexpr std::uint8_t FormatPrerecorded = 0x0E; // pre-recorded information in the lead-in

// Features probed with GET CONFIGURATION.
constexpr std::uint8_t FeatureDvdPlusRw = 0x2A;
constexpr std::uint8_t FeatureDvdPlusR = 0x2B;
constexpr std::uint8_t FeatureDvdMinusRw = 0x2F; // DVD-R/-RW write
constexpr std::uint8_t FeatureDvdPlusRDualLayer = 0x3B;
constexpr std::uint8_t FeatureBdRead = 0x40;

// Current profiles (GET CONFIGURATION header) of the BD and CD-R/RW paths.
constexpr std::uint16_t ProfileCdR = 0x0009;
constexpr std::uint16_t ProfileCdRw = 0x000A;
constexpr std::uint16_t ProfileBdRom = 0x0040;
constexpr std::uint16_t ProfileBdRSequential = 0x0041;
constexpr std::uint16_t ProfileBdRRandom = 0x0042;
constexpr std::uint16_t ProfileBdRe = 0x0043;
} // namespace Mmc

} // namespace tavrel
