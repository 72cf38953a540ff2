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
constexpr std::uint8_t ReadDvdStructure = 0xAD;

constexpr int Cdb6 = 6, Cdb10 = 10, Cdb12 = 12;

constexpr std::uint32_t InquiryScanLength = 36;       // device scan
constexpr std::uint32_t InquiryDriveLength = 56;      // drive list
constexpr std::uint32_t FeatureReplyLength = 20;      // 8-byte feature header and one feature descriptor
constexpr std::uint32_t PerformanceReplyLength = 328; // 8-byte header and 20 descriptors of 16 bytes
constexpr std::uint32_t ModeSenseReplyLength = 120;   // 8-byte header and page 2Ah
constexpr std::uint32_t StructureFullLength = 300;    // 012Ch
constexpr std::uint32_t StructurePartialLength = 108; // 006Ch: the header and 104 block bytes
constexpr std::size_t MediaCodeBufferSize = 400;

constexpr std::uint8_t GetConfigurationOneFeature = 0x02; // request type 10b
constexpr std::uint8_t PerformanceWriteSpeeds = 0x03;     // type: write speed descriptors
constexpr std::uint8_t PerformanceMaxDescriptors = 20;
constexpr std::uint8_t CapabilitiesPage = 0x2A;

// READ DVD STRUCTURE formats that hold the 'Media Code'-block.
constexpr std::uint8_t FormatAdip = 0x11;        // ADIP information (method 1)
constexpr std::uint8_t FormatPhysical = 0x00;    // physical format information, the copy of the ADIP (method 2)
constexpr std::uint8_t FormatPrerecorded = 0x0E; // pre-recorded information in the lead-in

// Features probed with GET CONFIGURATION.
constexpr std::uint8_t FeatureDvdPlusRw = 0x2A;
constexpr std::uint8_t FeatureDvdPlusR = 0x2B;
constexpr std::uint8_t FeatureDvdMinusRw = 0x2F; // DVD-R/-RW write
constexpr std::uint8_t FeatureDvdPlusRDualLayer = 0x3B;
} // namespace Mmc

} // namespace tavrel
