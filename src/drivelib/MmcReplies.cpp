// Parsers of the drive replies: INQUIRY identity, feature flags, write speed descriptors.
#include "drivelib/MmcReplies.h"

#include "drivelib/ByteOrder.h"
#include "drivelib/MmcCommands.h"

namespace tavrel {

namespace {

// A fixed text field up to its end or its first 00h byte; bytes past the reply are not there.
std::string FixedText(std::span<const std::uint8_t> reply, std::size_t offset, std::size_t size) {
    std::string text;
    for (std::size_t i = offset; i < offset + size && i < reply.size() && reply[i] != 0; ++i)
        text += char(reply[i]);
    return text;
}

} // namespace

DriveIdentity ParseInquiry(std::span<const std::uint8_t> reply) {
    DriveIdentity identity;
    identity.PeripheralType = ByteAt(reply, InquiryLayout::PeripheralType) & InquiryLayout::PeripheralTypeMask;
    identity.Vendor = FixedText(reply, InquiryLayout::Vendor, InquiryLayout::VendorSize);
    identity.Product = FixedText(reply, InquiryLayout::Product, InquiryLayout::ProductSize);
    identity.Revision = FixedText(reply, InquiryLayout::Revision, InquiryLayout::RevisionSize);
    return identity;
}

FeatureReply ParseFeatureReply(std::span<const std::uint8_t> reply, std::uint8_t requestedCode) {
    FeatureReply feature;
    feature.ReturnedCodeLow = ByteAt(reply, FeatureLayout::CodeLow);
    if (feature.ReturnedCodeLow == requestedCode) {
        feature.Present = true;
        feature.Current = (ByteAt(reply, FeatureLayout::Flags) & FeatureLayout::CurrentBit) != 0;
        feature.Write = (ByteAt(reply, FeatureLayout::Data) & FeatureLayout::WriteBit) != 0;
    }
    return feature;
}

std::vector<SpeedDescriptor> ParsePerformanceDescriptors(std::span<const std::uint8_t> reply) {
    std::vector<SpeedDescriptor> descriptors;
    for (std::size_t i = 0; i < PerformanceLayout::MaxDescriptors; ++i) {
        const std::size_t at = PerformanceLayout::HeaderSize + i * PerformanceLayout::DescriptorSize;
        const std::uint32_t speed = BigEndian32(reply, at + PerformanceLayout::WriteSpeed);
        if (speed == 0)
            break;
        const auto wrc = std::uint8_t((ByteAt(reply, at + PerformanceLayout::Flags) >> PerformanceLayout::WrcShift) &
                                      PerformanceLayout::WrcMask);
        descriptors.push_back({wrc, speed});
    }
    return descriptors;
}

ModePageSpeeds ParseModePageSpeeds(std::span<const std::uint8_t> reply) {
    ModePageSpeeds page;
    page.PagePresent = ByteAt(reply, CapabilitiesLayout::PageCode) == Mmc::CapabilitiesPage;
    if (!page.PagePresent)
        return page;
    page.Announced = BigEndian16(reply, CapabilitiesLayout::DescriptorCount);
    page.TooMany = page.Announced > CapabilitiesLayout::MaxDescriptors;
    const std::uint32_t count = page.TooMany ? std::uint32_t(CapabilitiesLayout::MaxDescriptors) : page.Announced;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = CapabilitiesLayout::Descriptors + i * CapabilitiesLayout::DescriptorSize;
        page.Descriptors.push_back(
            {std::uint8_t(ByteAt(reply, at + CapabilitiesLayout::Rotation) & CapabilitiesLayout::RotationMask),
             BigEndian16(reply, at + CapabilitiesLayout::Speed)});
    }
    return page;
}

} // namespace tavrel
