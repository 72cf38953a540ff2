// The byte layouts of the drive replies the program reads, and pure, bounds-checked parsers for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

// Standard INQUIRY data.
namespace InquiryLayout {
constexpr std::size_t PeripheralType = 0; // low four bits: peripheral device type
constexpr std::uint8_t PeripheralTypeMask = 0x0F;
constexpr std::size_t Vendor = 8;
constexpr std::size_t VendorSize = 8;
constexpr std::size_t Product = 16;
constexpr std::size_t ProductSize = 16;
constexpr std::size_t Revision = 32;
constexpr std::size_t RevisionSize = 4;
} // namespace InquiryLayout

constexpr std::uint8_t PeripheralCdDvd = 5; // CD/DVD device

// GET CONFIGURATION reply for one feature: an 8-byte feature header, then the feature descriptor.
namespace FeatureLayout {
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t Code = 8;    // 2 bytes: the feature code
constexpr std::size_t CodeLow = 9; // its low byte, the one compared with the requested code
constexpr std::size_t Flags = 10;  // bit 0: Current
constexpr std::uint8_t CurrentBit = 0x01;
constexpr std::size_t AdditionalLength = 11;
constexpr std::size_t Data = 12; // first byte of feature data; bit 0: Write (features 2Ah, 2Bh)
constexpr std::uint8_t WriteBit = 0x01;
constexpr std::size_t DescriptorSize = 8; // 4-byte descriptor header and 4 bytes of feature data
} // namespace FeatureLayout

// GET PERFORMANCE reply, type 03h: an 8-byte header, then write speed descriptors of 16 bytes.
namespace PerformanceLayout {
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t DescriptorSize = 16;
constexpr std::size_t Flags = 0; // bits 3-4: WRC (rotation control)
constexpr unsigned WrcShift = 3;
constexpr std::uint8_t WrcMask = 0x03;
constexpr std::size_t EndLba = 4;      // 4 bytes
constexpr std::size_t ReadSpeed = 8;   // 4 bytes, kB/s
constexpr std::size_t WriteSpeed = 12; // 4 bytes, kB/s
constexpr std::size_t MaxDescriptors = 20;
} // namespace PerformanceLayout

// MODE SENSE (10) reply of page 2Ah: an 8-byte mode parameter header, then the page.
namespace CapabilitiesLayout {
constexpr std::size_t PageCode = 8; // 2Ah
constexpr std::size_t PageLength = 9;
constexpr std::size_t DescriptorCount = 38; // 2 bytes: write speed descriptors the page announces
constexpr std::size_t Descriptors = 40;     // write speed descriptors of 4 bytes
constexpr std::size_t DescriptorSize = 4;
constexpr std::size_t Rotation = 1; // bits 0-2: rotation control
constexpr std::uint8_t RotationMask = 0x07;
constexpr std::size_t Speed = 2; // 2 bytes, kB/s
constexpr std::size_t MaxDescriptors = 20;
} // namespace CapabilitiesLayout

// The identity fields of an INQUIRY reply. Each text ends at its field's end or at the first 00h byte;
// the bytes are kept as they are (not trimmed).
struct DriveIdentity {
    std::uint8_t PeripheralType = 0;
    std::string Vendor;
    std::string Product;
    std::string Revision;
};
DriveIdentity ParseInquiry(std::span<const std::uint8_t> reply);

// The flags of one feature in a GET CONFIGURATION reply. The reply names the feature when the low byte
// of its feature code equals the requested code; otherwise every flag is false.
struct FeatureReply {
    std::uint8_t ReturnedCodeLow = 0;
    bool Present = false;
    bool Current = false;
    bool Write = false;
};
FeatureReply ParseFeatureReply(std::span<const std::uint8_t> reply, std::uint8_t requestedCode);

// One write speed descriptor.
struct SpeedDescriptor {
    std::uint8_t Rotation = 0; // WRC of GET PERFORMANCE, rotation control of MODE SENSE
    std::uint32_t Kbps = 0;
};

// The write speed descriptors of a GET PERFORMANCE reply, in order, up to the first with a write speed of
// 0 and at most 20.
std::vector<SpeedDescriptor> ParsePerformanceDescriptors(std::span<const std::uint8_t> reply);

// The write speed descriptors of a MODE SENSE page 2Ah reply.
struct ModePageSpeeds {
    bool PagePresent = false;    // the reply holds page 2Ah
    std::uint32_t Announced = 0; // the descriptor count the page announces
    bool TooMany = false;        // it announces more than 20: only the first 20 are read
    std::vector<SpeedDescriptor> Descriptors;
};
ModePageSpeeds ParseModePageSpeeds(std::span<const std::uint8_t> reply);

} // namespace tavrel
