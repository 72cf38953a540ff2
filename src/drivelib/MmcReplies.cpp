// SPDX-License-Identifier: GPL-3.0-or-later
// Parsers of the drive replies: INQUIRY identity, feature flags, write speed descriptors.
#include "drivelib/MmcReplies.h"

#include "drivelib/ByteOrder.h"
#include "drivelib/MmcCommands.h"

#include <algorithm>

namespace tavrel {

namespace {

// A fixed text field up to its end or its first 00h byte; bytes past the reply are not there.
std::string FixedText(std::span<const std::uint8_t> reply, std::size_t offset, std::size_t size) {
    std::string text;
    for (std::size_t i = offset; i < offset + size && i < reply.size() && reply[i] != 0; ++i)
        text += char(reply[i]);
    return text;
}

// A fixed text field up to its first 00h byte, without trailing blanks.
std::string PaddedId(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    std::string text = FixedText(bytes, offset, size);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

BdDiscKind KindOfDiscType(const std::string& id) {
    if (id == "BDR")
        return BdDiscKind::Recordable;
    if (id == "BDW")
        return BdDiscKind::Rewritable;
    if (id == "BDO" || id == "BDU")
        return BdDiscKind::ReadOnly;
    return BdDiscKind::Unknown;
}

AtipTime TimeAt(std::span<const std::uint8_t> reply, std::size_t offset) {
    return {ByteAt(reply, offset), ByteAt(reply, offset + 1), ByteAt(reply, offset + 2)};
}

} // namespace

std::size_t ReportedLength(std::span<const std::uint8_t> reply) {
    if (reply.size() < 2)
        return 0;
    return std::min<std::size_t>(reply.size(), std::size_t(BigEndian16(reply, 0)) + 2);
}

BdDiscInformation ParseBdDiscInformation(std::span<const std::uint8_t> reply) {
    namespace L = BdDiscInfoLayout;
    BdDiscInformation info;
    info.Length = ReportedLength(reply);
    if (info.Length < L::HeaderSize + L::UnitSize) {
        info.Problem = BdDiscInformation::Fault::Short;
        return info;
    }
    const std::span<const std::uint8_t> valid = reply.first(info.Length);
    for (std::size_t at = L::HeaderSize; at + L::UnitSize <= valid.size(); at += L::UnitSize) {
        if (valid[at + L::Identifier] != 'D' || valid[at + L::Identifier + 1] != 'I')
            break;
        ++info.UnitCount;
    }
    if (info.UnitCount == 0) {
        info.Problem = BdDiscInformation::Fault::NoIdentifier;
        return info;
    }
    const std::span<const std::uint8_t> unit = valid.subspan(L::HeaderSize, L::UnitSize);
    info.Unit.assign(unit.begin(), unit.end());
    info.DiscTypeId = std::string(unit.begin() + L::DiscTypeId, unit.begin() + L::DiscTypeId + L::DiscTypeIdSize);
    info.Kind = KindOfDiscType(info.DiscTypeId);
    const std::uint8_t sizeClassVersion = ByteAt(unit, L::SizeClassVersion);
    info.DiscSize = sizeClassVersion >> 6;
    info.DiscClass = (sizeClassVersion >> 4) & 0x03;
    info.DiscVersion = sizeClassVersion & 0x0F;
    info.Layers = ByteAt(unit, L::Layers) >> L::LayersShift;
    info.ChannelBitLength = ByteAt(unit, L::ChannelBitLength) & L::ChannelBitLengthMask;
    info.ManufacturerId = PaddedId(unit, L::ManufacturerId, L::ManufacturerIdSize);
    info.MediaTypeId = PaddedId(unit, L::MediaTypeId, L::MediaTypeIdSize);
    info.ProductRevision = ByteAt(unit, L::ProductRevision);
    return info;
}

AtipInformation ParseAtip(std::span<const std::uint8_t> reply) {
    namespace L = AtipLayout;
    AtipInformation atip;
    atip.Length = ReportedLength(reply);
    if (atip.Length < L::MinimumLength) {
        atip.Problem = AtipInformation::Fault::Short;
        return atip;
    }
    const std::span<const std::uint8_t> valid = reply.first(atip.Length);
    const std::uint8_t discType = ByteAt(valid, L::DiscType);
    if ((discType & L::AlwaysOneBit) == 0) {
        atip.Problem = AtipInformation::Fault::NotValid;
        return atip;
    }
    atip.Rewritable = (discType & L::RewritableBit) != 0;
    atip.SubType = (discType >> L::SubTypeShift) & L::SubTypeMask;
    const std::uint8_t powerAndSpeed = ByteAt(valid, L::WritingPowerAndSpeed);
    atip.WritingPower = (powerAndSpeed >> 4) & 0x07;
    atip.ReferenceSpeed = powerAndSpeed & 0x07;
    atip.UnrestrictedUse = (ByteAt(valid, L::Uru) & L::UruBit) != 0;
    atip.LeadInStart = TimeAt(valid, L::LeadInStart);
    atip.LastLeadOutStart = TimeAt(valid, L::LastLeadOutStart);
    return atip;
}

std::uint32_t ParseCurrentCapacity(std::span<const std::uint8_t> reply) {
    namespace L = FormatCapacitiesLayout;
    if (reply.size() < L::CurrentBlocks + L::DescriptorSize || ByteAt(reply, L::ListLength) < L::DescriptorSize)
        return 0;
    const std::uint8_t type = ByteAt(reply, L::CurrentType) & L::TypeMask;
    if (type != 0x01 && type != 0x02)
        return 0;
    return BigEndian32(reply, L::CurrentBlocks);
}

std::uint32_t ParseTrackFreeBlocks(std::span<const std::uint8_t> reply) {
    namespace L = TrackInformationLayout;
    if (ReportedLength(reply) < L::FreeBlocks + 4)
        return 0;
    return BigEndian32(reply, L::FreeBlocks);
}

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
    feature.CurrentProfile = BigEndian16(reply, FeatureLayout::CurrentProfile);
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
