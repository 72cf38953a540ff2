// SPDX-License-Identifier: GPL-3.0-or-later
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
constexpr std::size_t CurrentProfile = 6; // 2 bytes: the profile of the disc in the drive
constexpr std::size_t Code = 8;           // 2 bytes: the feature code
constexpr std::size_t CodeLow = 9;        // its low byte, the one compared with the requested code
constexpr std::size_t Flags = 10;         // bit 0: Current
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

// READ DISC STRUCTURE, media type BD, format 00h: a 4-byte header, then Disc Information (DI) units of 112
// bytes. Offsets inside a unit count from the unit's first byte.
namespace BdDiscInfoLayout {
constexpr std::size_t DataLength = 0; // 2 bytes: the bytes that follow this field
constexpr std::size_t HeaderSize = 4;
constexpr std::size_t UnitSize = 112;
constexpr std::size_t Identifier = 0; // 2 bytes: "DI" in a valid unit
constexpr std::size_t IdentifierSize = 2;
constexpr std::size_t UnitsAndLayer = 3; // bits 7-3: DI units per block; bits 2-0: the layer this unit describes
constexpr std::size_t DiscTypeId = 8;    // 3 bytes: "BDR" BD-R, "BDW" BD-RE, "BDO" BD-ROM, "BDU" BD-ROM 66/100 GB
constexpr std::size_t DiscTypeIdSize = 3;
constexpr std::size_t SizeClassVersion = 11; // bits 7-6 disc size, 5-4 disc class, 3-0 disc version
constexpr std::size_t Layers = 12;           // bits 7-4: number of recording layers
constexpr unsigned LayersShift = 4;
constexpr std::size_t ChannelBitLength = 13; // bits 3-0: 1 = 74.5 nm (25 GB a layer), 2 = 69.0 nm (27 GB)
constexpr std::uint8_t ChannelBitLengthMask = 0x0F;
constexpr std::size_t ManufacturerId = 100; // 6 bytes, NUL-padded
constexpr std::size_t ManufacturerIdSize = 6;
constexpr std::size_t MediaTypeId = 106; // 3 bytes
constexpr std::size_t MediaTypeIdSize = 3;
constexpr std::size_t ProductRevision = 111;
} // namespace BdDiscInfoLayout

// READ TOC/PMA/ATIP format 4 (ATIP) with MSF times: a 4-byte header, then the ATIP descriptor. Offsets count
// from the reply's first byte.
namespace AtipLayout {
constexpr std::size_t DataLength = 0;           // 2 bytes: the bytes that follow this field (26)
constexpr std::size_t WritingPowerAndSpeed = 4; // bits 6-4 indicative target writing power, 2-0 reference speed
constexpr std::size_t Uru = 5;                  // bit 6: unrestricted use
constexpr std::uint8_t UruBit = 0x40;
constexpr std::size_t DiscType = 6; // bit 7 always 1, bit 6 CD-RW, bits 5-3 sub-type, 2-0 A1/A2/A3 valid
constexpr std::uint8_t AlwaysOneBit = 0x80;
constexpr std::uint8_t RewritableBit = 0x40;
constexpr unsigned SubTypeShift = 3;
constexpr std::uint8_t SubTypeMask = 0x07;
constexpr std::size_t LeadInStart = 8;       // 3 bytes: minute, second, frame of the lead-in start
constexpr std::size_t LastLeadOutStart = 12; // 3 bytes: minute, second, frame of the last possible lead-out start
constexpr std::size_t MinimumLength = 15;    // the reply must reach the last byte of the lead-out time
} // namespace AtipLayout

// READ FORMAT CAPACITIES: a 4-byte capacity list header, then the current/maximum capacity descriptor.
namespace FormatCapacitiesLayout {
constexpr std::size_t ListLength = 3;    // bytes of descriptors that follow
constexpr std::size_t CurrentBlocks = 4; // 4 bytes: number of blocks
constexpr std::size_t CurrentType = 8;   // bits 1-0: 01b unformatted, 10b formatted, 11b no medium
constexpr std::uint8_t TypeMask = 0x03;
constexpr std::size_t DescriptorSize = 8;
} // namespace FormatCapacitiesLayout

// READ TRACK INFORMATION.
namespace TrackInformationLayout {
constexpr std::size_t DataLength = 0;  // 2 bytes: the bytes that follow this field
constexpr std::size_t FreeBlocks = 16; // 4 bytes
} // namespace TrackInformationLayout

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
    std::uint16_t CurrentProfile = 0; // from the header, whatever feature came back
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

// The bytes of a reply that the drive says it sent: its data length field (counting from the byte after
// the field) plus the field's two bytes, never more than the reply holds.
std::size_t ReportedLength(std::span<const std::uint8_t> reply);

// What a BD's Disc Information says about the disc, from its first DI unit.
enum class BdDiscKind { Recordable, Rewritable, ReadOnly, Unknown };
struct BdDiscInformation {
    enum class Fault {
        None,
        Short,        // the reply does not hold a whole DI unit
        NoIdentifier, // the first unit does not begin with "DI"
    };
    Fault Problem = Fault::None;
    std::size_t Length = 0;         // reply bytes the drive reported
    std::vector<std::uint8_t> Unit; // a copy of the first DI unit (112 bytes) when there is no fault
    int UnitCount = 0;              // units with "DI" at the 112-byte steps of the reply
    std::string DiscTypeId;         // the three bytes as read
    BdDiscKind Kind = BdDiscKind::Unknown;
    int DiscSize = 0; // 0 = 120 mm, 1 = 80 mm
    int DiscClass = 0;
    int DiscVersion = 0;
    int Layers = 0; // number of recording layers
    int ChannelBitLength = 0;
    std::string ManufacturerId; // up to the first NUL, trailing blanks removed
    std::string MediaTypeId;    // likewise
    std::uint8_t ProductRevision = 0;
};
BdDiscInformation ParseBdDiscInformation(std::span<const std::uint8_t> reply);

// A time of the ATIP: minute, second, frame, as binary numbers.
struct AtipTime {
    std::uint8_t Minute = 0, Second = 0, Frame = 0;
    // Seconds below 60 and frames below 75.
    bool Valid() const { return Second < 60 && Frame < 75; }
    bool operator==(const AtipTime&) const = default;
};

// The ATIP of a CD-R or CD-RW.
struct AtipInformation {
    enum class Fault {
        None,
        Short,    // the reply does not reach the lead-out time
        NotValid, // byte 6 bit 7 is clear: not an ATIP
    };
    Fault Problem = Fault::None;
    std::size_t Length = 0; // reply bytes the drive reported
    bool Rewritable = false;
    int SubType = 0;
    int WritingPower = 0;
    int ReferenceSpeed = 0;
    bool UnrestrictedUse = false;
    AtipTime LeadInStart;
    AtipTime LastLeadOutStart;
};
AtipInformation ParseAtip(std::span<const std::uint8_t> reply);

// The current/maximum capacity of READ FORMAT CAPACITIES in blocks; 0 when the reply holds none, or the
// descriptor says there is no medium.
std::uint32_t ParseCurrentCapacity(std::span<const std::uint8_t> reply);
// The free blocks of READ TRACK INFORMATION; 0 when the reply does not reach them.
std::uint32_t ParseTrackFreeBlocks(std::span<const std::uint8_t> reply);

} // namespace tavrel
