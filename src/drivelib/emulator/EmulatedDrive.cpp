// SPDX-License-Identifier: GPL-3.0-or-later
// An emulated drive's answers to the program's commands.
#include "drivelib/emulator/EmulatedDrive.h"

#include "drivelib/ByteOrder.h"
#include "drivelib/CommandOutcome.h"
#include "drivelib/MmcCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrel {

// The reply layouts below are written out here on purpose, apart from drivelib/MmcReplies.h: the
// emulator builds replies from its own reading of the command set, so that the program's parsers are
// checked against an independent copy rather than against themselves.
namespace {

constexpr SenseTriple InvalidOpcode{0x05, 0x20, 0x00};
constexpr SenseTriple InvalidField{0x05, 0x24, 0x00};
constexpr SenseTriple MediumAbsent{0x02, 0x3A, 0x00};
constexpr SenseTriple BecomingReady{0x02, 0x04, 0x01};
constexpr SenseTriple NotReadyToReady{0x06, 0x28, 0x00};
constexpr std::uint8_t ScsiStatusCheckCondition = 0x02;
constexpr std::uint8_t ScsiStatusBusy = 0x08;

// Standard INQUIRY data: 96 bytes, identity texts padded with blanks.
constexpr std::size_t InquiryLength = 96;
constexpr std::size_t InquiryVendor = 8, InquiryProduct = 16, InquiryRevision = 32;

// Feature header (8 bytes) and one feature descriptor (4 bytes and 4 bytes of feature data).
constexpr std::size_t FeatureHeaderLength = 8;
constexpr std::size_t FeatureDescriptorLength = 8;

// GET PERFORMANCE: 8-byte header, 16-byte write speed descriptors.
constexpr std::size_t PerformanceHeaderLength = 8;
constexpr std::size_t PerformanceDescriptorLength = 16;
constexpr std::uint32_t PerformanceEndLba = 0x0023053F;

// MODE SENSE (10): 8-byte header, page 2Ah from byte 8, the descriptor count at 38..39, descriptors of
// 4 bytes from byte 40.
constexpr std::size_t ModePageOffset = 8;
constexpr std::size_t ModeDescriptorCount = 38;
constexpr std::size_t ModeDescriptors = 40;
constexpr std::size_t ModeDescriptorLength = 4;

// BD Disc Information: a reply of 4100 bytes whatever the disc holds, the DI units padded with zeros.
constexpr std::size_t BdDiscInformationReplyLength = 4100;
// READ FORMAT CAPACITIES: the 4-byte list header and the current/maximum descriptor (type 01b, unformatted,
// 2048-byte blocks).
constexpr std::size_t FormatCapacitiesLength = 12;
// READ TRACK INFORMATION of a blank track: data length 46, free blocks at 16..19, track size at 24..27.
constexpr std::size_t TrackInformationLength = 48;
constexpr std::uint8_t ReadTocMediaTypeBd = 0x01;

void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size, const std::string& text) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[offset + i] = i < text.size() ? std::uint8_t(text[i]) : std::uint8_t(' ');
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = std::uint8_t(value >> 8);
    bytes[offset + 1] = std::uint8_t(value);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    Put16(bytes, offset, value >> 16);
    Put16(bytes, offset + 2, value);
}

char HexChar(unsigned value) {
    return "0123456789ABCDEF"[value & 0x0F];
}

} // namespace

EmulatedDrive::EmulatedDrive(DriveProfile profile, Clock& clock)
    : profile_(std::move(profile)), clock_(clock), notReadyLeft_(profile_.NotReadyTests), busyLeft_(profile_.BusyCount),
      unitAttentionPending_(profile_.UnitAttentionOnce) {
    Prepare();
}

void EmulatedDrive::Prepare() {
    inquiry_.Data.assign(InquiryLength, 0);
    inquiry_.Data[0] = profile_.PeripheralType & 0x1F;
    inquiry_.Data[1] = 0x80; // removable medium
    inquiry_.Data[3] = 0x32; // response data format 2
    inquiry_.Data[4] = std::uint8_t(InquiryLength - 5);
    PutText(inquiry_.Data, InquiryVendor, 8, profile_.Vendor);
    PutText(inquiry_.Data, InquiryProduct, 16, profile_.Product);
    PutText(inquiry_.Data, InquiryRevision, 4, profile_.Revision);

    featureAbsent_.Data.assign(FeatureHeaderLength, 0);
    Put32(featureAbsent_.Data, 0, FeatureHeaderLength - 4);
    Put16(featureAbsent_.Data, 6, profile_.MediumPresent ? profile_.CurrentProfile : 0);
    for (const auto& [code, feature] : profile_.Features) {
        Answer answer{std::vector<std::uint8_t>(FeatureHeaderLength + FeatureDescriptorLength, 0), {}};
        Put32(answer.Data, 0, FeatureHeaderLength + FeatureDescriptorLength - 4);
        Put16(answer.Data, 6, profile_.MediumPresent ? profile_.CurrentProfile : 0);
        Put16(answer.Data, 8, code);
        // Byte 10: version 0, persistent 0, current; byte 11: additional length; byte 12 bit 0: Write.
        answer.Data[10] = (feature.Current && profile_.MediumPresent) ? 0x01 : 0x00;
        answer.Data[11] = 4;
        answer.Data[12] = feature.Write ? 0x01 : 0x00;
        features_[code] = std::move(answer);
    }

    // A structure's answer: the block behind a 4-byte header whose first two bytes count what follows them.
    const auto withHeader = [](const DriveProfile::Structure& structure, std::size_t padTo) {
        Answer answer;
        if (structure.Refusal) {
            answer.Sense = structure.Refusal;
        } else {
            answer.Data.assign(std::max(4 + structure.Block.size(), padTo), 0);
            Put16(answer.Data, 0, std::uint32_t(answer.Data.size() - 2));
            std::copy(structure.Block.begin(), structure.Block.end(), answer.Data.begin() + 4);
        }
        return answer;
    };
    for (const auto& [format, structure] : profile_.Structures)
        structures_[format] = withHeader(structure, 0);
    for (const auto& [format, structure] : profile_.BdStructures)
        bdStructures_[format] = withHeader(structure, format == 0x00 ? BdDiscInformationReplyLength : 0);
    if (profile_.Atip)
        atip_ = withHeader(*profile_.Atip, 0);
    if (profile_.BlankCapacity) {
        formatCapacities_ = Answer{std::vector<std::uint8_t>(FormatCapacitiesLength, 0), {}};
        formatCapacities_->Data[3] = 8;
        Put32(formatCapacities_->Data, 4, *profile_.BlankCapacity);
        formatCapacities_->Data[8] = 0x01; // unformatted medium
        Put16(formatCapacities_->Data, 10, 2048);
        trackInformation_ = Answer{std::vector<std::uint8_t>(TrackInformationLength, 0), {}};
        Put16(trackInformation_->Data, 0, TrackInformationLength - 2);
        trackInformation_->Data[2] = 1;    // track 1
        trackInformation_->Data[3] = 1;    // session 1
        trackInformation_->Data[6] = 0x40; // blank
        Put32(trackInformation_->Data, 16, *profile_.BlankCapacity);
        Put32(trackInformation_->Data, 24, *profile_.BlankCapacity);
    }

    const std::size_t speeds = profile_.Performance.size();
    performance_.Data.assign(PerformanceHeaderLength + speeds * PerformanceDescriptorLength, 0);
    Put32(performance_.Data, 0, std::uint32_t(performance_.Data.size() - 4));
    performance_.Data[4] = 0x02; // write performance
    for (std::size_t i = 0; i < speeds; ++i) {
        const std::size_t at = PerformanceHeaderLength + i * PerformanceDescriptorLength;
        performance_.Data[at] = std::uint8_t((profile_.Performance[i].Rotation & 0x03) << 3);
        Put32(performance_.Data, at + 4, PerformanceEndLba);
        Put32(performance_.Data, at + 8, profile_.Performance[i].Kbps);
        Put32(performance_.Data, at + 12, profile_.Performance[i].Kbps);
    }

    const std::size_t listed = profile_.ModeSenseSpeeds.size();
    const std::uint32_t announced = profile_.ModeSenseAnnounced.value_or(std::uint32_t(listed));
    modeSense_.Data.assign(ModeDescriptors + announced * ModeDescriptorLength, 0);
    Put16(modeSense_.Data, 0, std::uint32_t(modeSense_.Data.size() - 2));
    modeSense_.Data[ModePageOffset] = Mmc::CapabilitiesPage;
    modeSense_.Data[ModePageOffset + 1] = std::uint8_t(std::min<std::size_t>(255, modeSense_.Data.size() - 10));
    Put16(modeSense_.Data, ModeDescriptorCount, announced);
    for (std::uint32_t i = 0; i < announced && listed != 0; ++i) {
        const DriveProfile::Speed& speed = profile_.ModeSenseSpeeds[i % listed];
        const std::size_t at = ModeDescriptors + i * ModeDescriptorLength;
        modeSense_.Data[at + 1] = speed.Rotation & 0x07;
        Put16(modeSense_.Data, at + 2, speed.Kbps);
    }
}

const EmulatedDrive::Answer* EmulatedDrive::Lookup(const RequestBlock& request) const {
    if (profile_.Raw.empty())
        return nullptr;
    const auto cdb = request.Cdb();
    std::string key{HexChar(cdb[0] >> 4), HexChar(cdb[0])};
    if (cdb[0] == Mmc::GetConfiguration || cdb[0] == Mmc::ReadDvdStructure || cdb[0] == Mmc::ReadTocPmaAtip) {
        const std::uint8_t detail = cdb[0] == Mmc::GetConfiguration ? cdb[3]
                                    : cdb[0] == Mmc::ReadTocPmaAtip ? std::uint8_t(cdb[2] & 0x0F)
                                                                    : cdb[7];
        if (cdb[0] == Mmc::ReadDvdStructure && (cdb[1] & 0x0F) == ReadTocMediaTypeBd)
            key += "-BD";
        key += {'-', HexChar(detail >> 4), HexChar(detail)};
    }
    auto it = profile_.Raw.find(key);
    return it == profile_.Raw.end() ? nullptr : &it->second;
}

void EmulatedDrive::CheckCondition(RequestBlock& request, SenseTriple sense) {
    request.Set(RequestLayout::Status, StatusError);
    request.Set(RequestLayout::HostAdapterStatus, ScsiStatusCheckCondition);
    request.Set(RequestLayout::TargetStatus, TargetStatusCheckCondition);
    auto area = request.Sense();
    std::fill(area.begin(), area.end(), std::uint8_t(0));
    area[0] = 0x70; // fixed format, current error
    area[2] = sense.Key;
    area[7] = 10; // additional sense length
    area[12] = sense.Asc;
    area[13] = sense.Ascq;
}

void EmulatedDrive::Busy(RequestBlock& request) {
    request.Set(RequestLayout::Status, StatusError);
    request.Set(RequestLayout::HostAdapterStatus, ScsiStatusBusy);
    request.Set(RequestLayout::TargetStatus, TargetStatusBusy);
}

void EmulatedDrive::Complete(RequestBlock& request, const Answer& answer, std::span<std::uint8_t> transfer,
                             std::uint32_t allocation, std::uint32_t cap) {
    if (answer.Sense)
        return CheckCondition(request, *answer.Sense);
    const std::size_t count =
        std::min({answer.Data.size(), std::size_t(allocation), transfer.size(), std::size_t(cap)});
    std::copy_n(answer.Data.begin(), count, transfer.begin());
    request.Set(RequestLayout::Status, StatusComplete);
    request.Set(RequestLayout::HostAdapterStatus, 0x00);
    request.Set(RequestLayout::TargetStatus, 0x00);
}

void EmulatedDrive::AnswerTestUnitReady(RequestBlock& request) {
    if (!profile_.MediumPresent)
        return CheckCondition(request, MediumAbsent);
    if (notReadyLeft_ > 0) {
        --notReadyLeft_;
        return CheckCondition(request, BecomingReady);
    }
    Complete(request, Answer{}, {}, 0, 0);
}

bool EmulatedDrive::RefuseMediumCommand(RequestBlock& request) {
    if (!profile_.MediumPresent)
        return CheckCondition(request, MediumAbsent), true;
    if (notReadyLeft_ > 0)
        return CheckCondition(request, BecomingReady), true;
    return false;
}

// READ DVD STRUCTURE (READ DISC STRUCTURE): media type 0 from the DVD structures, media type 1 (BD) from
// the BD structures; an unlisted format is refused.
void EmulatedDrive::AnswerStructure(RequestBlock& request, std::span<std::uint8_t> transfer) {
    const auto cdb = std::span<const std::uint8_t>(request.Cdb());
    const bool bd = (cdb[1] & 0x0F) == ReadTocMediaTypeBd;
    const auto& answers = bd ? bdStructures_ : structures_;
    auto it = answers.find(cdb[7]);
    if (it == answers.end())
        return CheckCondition(request, InvalidField);
    const auto& structure = (bd ? profile_.BdStructures : profile_.Structures).at(cdb[7]);
    Complete(request, it->second, transfer, BigEndian16(cdb, 8), structure.Cap.value_or(0xFFFFFFFFu));
}

SendResult EmulatedDrive::Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) {
    ++commandCount_;
    systemError = 0;
    if (profile_.GoneAfter && commandCount_ > int(*profile_.GoneAfter)) {
        // The drive has gone away: the device call itself fails, as an unplugged drive's does.
        request.Set(RequestLayout::Status, StatusError);
        request.Set(RequestLayout::HostAdapterStatus, TransportFailed);
        request.Set(RequestLayout::TargetStatus, TransportFailed);
        systemError = GoneDriveError;
        return SendResult::Finished;
    }
    if (profile_.LatencyMs != 0)
        clock_.Sleep(profile_.LatencyMs);
    // INQUIRY is answered at once, as drives do even while they hold a unit attention.
    const bool inquiry = request.Opcode() == Mmc::Inquiry;
    if (busyLeft_ > 0 && !inquiry) {
        --busyLeft_;
        Busy(request);
        return SendResult::Finished;
    }
    if (unitAttentionPending_ && !inquiry) {
        unitAttentionPending_ = false;
        CheckCondition(request, NotReadyToReady);
        return SendResult::Finished;
    }
    const auto cdb = std::span<const std::uint8_t>(request.Cdb());
    constexpr std::uint32_t NoCap = 0xFFFFFFFFu;
    if (const Answer* raw = Lookup(request)) {
        Complete(request, *raw, transfer, 0xFFFFFFFFu, NoCap);
        return SendResult::Finished;
    }
    switch (cdb[0]) {
    case Mmc::TestUnitReady:
        AnswerTestUnitReady(request);
        break;
    case Mmc::Inquiry:
        Complete(request, inquiry_, transfer, BigEndian16(cdb, 3), NoCap);
        break;
    case Mmc::GetConfiguration: {
        auto it = features_.find(cdb[3]);
        const bool known = cdb[2] == 0 && it != features_.end();
        Complete(request, known ? it->second : featureAbsent_, transfer, BigEndian16(cdb, 7), NoCap);
        break;
    }
    case Mmc::ReadDvdStructure:
        if (!RefuseMediumCommand(request))
            AnswerStructure(request, transfer);
        break;
    case Mmc::ReadTocPmaAtip:
        if (RefuseMediumCommand(request))
            break;
        if ((cdb[2] & 0x0F) != 0x04 || !atip_)
            return CheckCondition(request, InvalidField), SendResult::Finished;
        Complete(request, *atip_, transfer, BigEndian16(cdb, 7), profile_.Atip->Cap.value_or(NoCap));
        break;
    case Mmc::ReadFormatCapacities:
    case Mmc::ReadTrackInformation: {
        if (RefuseMediumCommand(request))
            break;
        const std::optional<Answer>& answer =
            cdb[0] == Mmc::ReadFormatCapacities ? formatCapacities_ : trackInformation_;
        if (!answer)
            return CheckCondition(request, InvalidField), SendResult::Finished;
        Complete(request, *answer, transfer, BigEndian16(cdb, 7), NoCap);
        break;
    }
    case Mmc::GetPerformance:
        if (cdb[10] != Mmc::PerformanceWriteSpeeds)
            return CheckCondition(request, InvalidField), SendResult::Finished;
        Complete(request, performance_, transfer,
                 std::uint32_t(PerformanceHeaderLength + BigEndian16(cdb, 8) * PerformanceDescriptorLength), NoCap);
        break;
    case Mmc::ModeSense10:
        if ((cdb[2] & 0x3F) != Mmc::CapabilitiesPage)
            return CheckCondition(request, InvalidField), SendResult::Finished;
        Complete(request, modeSense_, transfer, BigEndian16(cdb, 7), NoCap);
        break;
    default:
        CheckCondition(request, InvalidOpcode);
        break;
    }
    return SendResult::Finished;
}

} // namespace tavrel
