// SPDX-License-Identifier: GPL-3.0-or-later
// The CD-R/-RW description: the ATIP to disc type, sub-type, lead-in and lead-out, dye, capacity and identifier.
#include "decode/AtipDescription.h"

#include "decode/CapacityText.h"
#include "decode/ManufacturerName.h"
#include "protocol/RecordKeys.h"

#include <cstdio>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr std::int32_t FramesPerSecond = 75;
constexpr std::int32_t PregapBlocks = 150;  // address 0 lies at 00:02:00
constexpr std::int32_t LeadInWrap = 450000; // minutes 90-99 stand for the addresses before 0
constexpr std::uint8_t FirstLeadInMinute = 90;
constexpr std::int32_t RunOutBlocks = 2;   // the two run-out blocks of a track-at-once track
constexpr int FirstShortStrategyDigit = 5; // lead-in frames ending in 5-9

constexpr const char* CdRSubTypes[] = {
    "Normal Speed (CLV)", "High Speed (CAV)", "Type A-", "Type A+", "Type B-", "Type B+", "Type C-", "Type C+"};
constexpr const char* CdRwSubTypes[] = {"Standard Speed", "High-Speed", "Ultra-Speed", "Ultra-Speed+",
                                        "Type B-",        "Type B+",    "Type C-",     "Type C+"};

// The three forms of a time: as read ("97:24:1"), as shown ("97:24:01"), as a code ("97m24s01f").
enum class TimeForm { AsRead, Shown, Code };

std::string TimeText(const AtipTime& time, TimeForm form) {
    const unsigned m = time.Minute, s = time.Second, f = time.Frame;
    char text[32];
    if (form == TimeForm::AsRead)
        std::snprintf(text, sizeof text, "%u:%u:%u", m, s, f);
    else if (form == TimeForm::Shown)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", m, s, f);
    else
        std::snprintf(text, sizeof text, "%02um%02us%02uf", m, s, f);
    return text;
}

void DescribeDye(DiscDescription& description, const AtipInformation& atip) {
    if (atip.Rewritable) {
        description.SetField(Field::Dye, "[Phase Change (Rewritable)]");
        description.Facts.Dye = "phase_change";
    } else if (atip.LeadInStart.Frame % 10 < FirstShortStrategyDigit) {
        description.SetField(Field::Dye, "[Long Strategy : Cyanine Or Azo]");
        description.Facts.Dye = "cyanine_or_azo";
    } else {
        description.SetField(Field::Dye, "[Short Strategy : Phthalocyanine]");
        description.Facts.Dye = "phthalocyanine";
    }
}

// "[359,847 Sectors = 702.8 MB = 79:59 Minutes]": the sectors, their size in megabytes, and the disc's
// length up to its last possible lead-out.
std::string CdCapacityText(std::uint32_t capacity, const AtipTime& leadOut) {
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%02u:%02u Minutes", unsigned(leadOut.Minute), unsigned(leadOut.Second));
    return "[" + FormatGrouped(double(capacity), 0) +
           " Sectors = " + FormatGrouped(double(capacity) * 2048.0 / 1048576.0, 1) + " MB = " + minutes + "]";
}

} // namespace

std::int32_t AtipBlockAddress(const AtipTime& time) {
    std::int32_t address = (std::int32_t(time.Minute) * 60 + time.Second) * FramesPerSecond + time.Frame - PregapBlocks;
    if (time.Minute >= FirstLeadInMinute)
        address -= LeadInWrap;
    return address;
}

std::uint32_t AtipCapacity(const AtipTime& lastLeadOutStart) {
    const std::int32_t address = AtipBlockAddress(lastLeadOutStart);
    return address > RunOutBlocks ? std::uint32_t(address - RunOutBlocks) : 0;
}

DiscDescription DescribeAtip(const AtipInformation& atip) {
    DiscDescription description;
    description.Sheet = SheetId::Cd;
    const AtipTime& leadIn = atip.LeadInStart;
    const AtipTime& leadOut = atip.LastLeadOutStart;
    description.AddDebug("*** ATIP : %s, Sub-Type %d, Lead-In %s, Lead-Out %s", atip.Rewritable ? "CD-RW" : "CD-R",
                         atip.SubType, TimeText(leadIn, TimeForm::AsRead).c_str(),
                         TimeText(leadOut, TimeForm::AsRead).c_str());
    const std::uint32_t capacity = AtipCapacity(leadOut);
    if (!leadIn.Valid() || !leadOut.Valid() || leadOut.Minute >= FirstLeadInMinute || capacity == 0) {
        description.AddStatus("ERROR : ATIP Holds Times That Are Not Valid : Lead-In %s, Lead-Out %s",
                              TimeText(leadIn, TimeForm::AsRead).c_str(), TimeText(leadOut, TimeForm::AsRead).c_str());
        return description;
    }
    const char* type = atip.Rewritable ? "CD-RW" : "CD-R";
    const std::string leadInText = TimeText(leadIn, TimeForm::Shown);
    const std::string leadOutText = TimeText(leadOut, TimeForm::Shown);
    description.SetField(Field::DiscCapacity, CdCapacityText(capacity, leadOut));
    description.AddRecordLine("%s=%u", RecordKey::BlankDiscCapacity, unsigned(capacity));
    description.SetField(Field::DiscType, std::string("[") + type + "]");
    description.AddRecordLine("%s=%s", RecordKey::DiscType, type);
    description.SetField(Field::DiscSubType,
                         std::string("[") + (atip.Rewritable ? CdRwSubTypes : CdRSubTypes)[atip.SubType & 0x07] + "]");
    // The lead-in start is the manufacturer's code; the last possible lead-out start tells the disc's length.
    const std::string leadInCode = TimeText(leadIn, TimeForm::Code);
    const std::string leadOutCode = TimeText(leadOut, TimeForm::Code);
    description.AddRecordLine("%s=%s", RecordKey::ManufacturerId, leadInCode.c_str());
    description.AddRecordLine("%s=%s", RecordKey::MediaTypeId, leadOutCode.c_str());
    description.AddRecordLine("%s=NOT_SUPPORTED_BY_THIS_DISC_TYPE", RecordKey::ProductRevision);
    description.AddRecordLine("%s=NOT_SUPPORTED_BY_THIS_DISC_TYPE", RecordKey::DiscApplicationCode);
    description.AddRecordLine("%s=0", RecordKey::DiscRecordingSpeedCount);
    description.SetField(Field::AtipLeadIn, "[" + leadInText + "]");
    description.SetField(Field::AtipLeadOut, "[" + leadOutText + "]");
    description.Facts.AtipLeadIn = leadInText;
    description.Facts.AtipLeadOut = leadOutText;
    DescribeDye(description, atip);
    description.ManufacturerName = ManufacturerNameOf(MakerIdFamily::CdAtip, leadInText);
    description.SetField(Field::ManufacturerName,
                         description.ManufacturerName ? "[" + *description.ManufacturerName + "]" : NotAvailable);
    const std::string udi = std::string(type) + ":" + leadInCode + "-" + leadOutCode;
    description.SetField(Field::DiscIdentification, "[" + udi + "]");
    description.AddRecordLine("%s=%s", RecordKey::UniqueDiscId, udi.c_str());
    description.Identified = true;
    return description;
}

} // namespace tavrel
