// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON document of one identification.
#include "app/cli/JsonResult.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "app/cli/JsonFields.h"
#include "text/OutsideText.h"

#include <nlohmann/json.hpp>

namespace tavrel::cli {

namespace RecordKey = protocol::RecordKey;

using nlohmann::ordered_json;

namespace {

const char* OutcomeName(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Identified:
        return "identified";
    case RunOutcome::DecoderFailed:
        return "not-completed";
    case RunOutcome::NoDisc:
        return "no-disc";
    case RunOutcome::NotReadyInTime:
        return "not-ready-in-time";
    case RunOutcome::UnsupportedMedium:
        return "unsupported-medium";
    case RunOutcome::DriveError:
        return "drive-error";
    default:
        return "none";
    }
}

const char* FamilyName(SheetId sheet) {
    switch (sheet) {
    case SheetId::Plus:
        return "dvd_plus";
    case SheetId::Minus:
        return "dvd_minus";
    case SheetId::Bd:
        return "bd";
    case SheetId::Cd:
        break;
    }
    return "cd";
}

ordered_json Writes(const DriveListEntry& entry) {
    return {{"dvd_plus_r", entry.PlusRWrite}, {"dvd_plus_rw", entry.PlusRwWrite}, {"dvd_minus_r_rw", entry.MinusWrite}};
}

// A listed writer, or null for the placeholder of an empty list.
ordered_json Drive(const CliSession& session, const DriveListEntry& entry, const std::string& item) {
    if (entry.LibraryId == 0)
        return nullptr;
    const DeviceEntry* device = session.Drive->Device(entry.LibraryId);
    return {{"item", item},
            {"node", device ? ordered_json(DisplayText(device->DriveLetter)) : ordered_json(nullptr)},
            {"vendor", DisplayText(entry.Vendor)},
            {"product", DisplayText(entry.Product)},
            {"firmware", DisplayText(entry.Firmware)},
            {"writes", Writes(entry)}};
}

ordered_json RecordLines(const std::vector<std::string>& lines) {
    ordered_json record = ordered_json::array();
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        // The record keeps the Windows-1252 bytes of drive and disc texts; the document shows them.
        record.push_back(
            {{"key", line.substr(0, equals)},
             {"value", equals == std::string::npos ? std::string() : DisplayText(line.substr(equals + 1))}});
    }
    return record;
}

ordered_json Speeds(const std::vector<DriveSpeed>& speeds) {
    ordered_json list = ordered_json::array();
    for (const DriveSpeed& speed : speeds)
        list.push_back({{"source", speed.From == DriveSpeed::Source::GetPerformance ? "get_performance" : "mode_sense"},
                        {"number", speed.Number},
                        {"kbps", speed.Kbps},
                        {"multiple", RoundedMultiple(speed.Multiple)},
                        {"rotation", speed.Rotation},
                        {"valid", speed.Valid}});
    return list;
}

ordered_json Raw(const std::vector<std::string>& record) {
    ordered_json hex = RawBlock(record);
    if (hex.is_null())
        return nullptr;
    std::string method;
    for (const std::string& line : record)
        if (const auto value = protocol::KeyValueOf(line, RecordKey::RetrievalMethod))
            method = *value;
    return {{"retrieval_method", method.empty() ? ordered_json(nullptr) : ordered_json(method)},
            {"length", hex.get<std::string>().size() / 2},
            {"hex", hex}};
}

// Every text is UTF-8 by now; should one not be, it is replaced, never fatal.
std::string Dump(const ordered_json& document) {
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

} // namespace

std::string JsonResult(const CliSession& session, RunOutcome outcome, int exitCode, const JsonRequest& request) {
    return JsonResult(session, OutcomeName(outcome), exitCode, request);
}

std::string JsonResult(const CliSession& session, const std::string& outcome, int exitCode,
                       const JsonRequest& request) {
    const MainState& state = session.State;
    const std::vector<std::string>& record = state.Submission->Record.Lines();
    bool described = false; // the decoder got as far as the disc type
    for (const std::string& line : record)
        described = described || protocol::KeyValueOf(line, RecordKey::DiscType).has_value();
    ordered_json document;
    document["schema_version"] = JsonSchemaVersion;
    document["outcome"] = outcome;
    document["exit_code"] = exitCode;
    document["drive"] = Drive(session, state.SelectedEntry(), state.SelectedItemText());
    document["disc_family"] = described ? ordered_json(FamilyName(state.Sheets.Active)) : ordered_json(nullptr);
    document["fields"] = DiscFields(record, state.Sheets, state.Sheets.Active);
    document["manufacturer_name"] =
        state.Sheets.ManufacturerName ? ordered_json(SafeUtf8Text(*state.Sheets.ManufacturerName)) : nullptr;
    // The BD and CD values; null for the other families and where no disc was decoded.
    const DiscFacts& facts = state.Sheets.Facts;
    document["layers"] = facts.Layers ? ordered_json(*facts.Layers) : nullptr;
    document["atip_lead_in"] = facts.AtipLeadIn ? ordered_json(*facts.AtipLeadIn) : nullptr;
    document["atip_lead_out"] = facts.AtipLeadOut ? ordered_json(*facts.AtipLeadOut) : nullptr;
    document["dye"] = facts.Dye ? ordered_json(*facts.Dye) : nullptr;
    document["raw"] = Raw(record);
    document["drive_write_speeds"] = Speeds(state.Sheets.DriveSpeeds);
    document["record"] = RecordLines(record);
    document["status"] = session.StatusLines();
    if (request.Listing)
        document["listing"] = state.Log.Window(LogWindowId::MediaBlock).Texts();
    if (request.Capabilities)
        document["capabilities"] = state.Log.Window(LogWindowId::Device).Texts();
    if (request.Paste)
        document["paste"] = state.Sheets.PasteLines;
    return Dump(document);
}

std::string JsonDriveList(const CliSession& session, int exitCode) {
    const MainState& state = session.State;
    ordered_json drives = ordered_json::array();
    for (std::size_t i = 0; i < state.DriveTable.size() && i < state.DriveItems.size(); ++i) {
        const ordered_json drive = Drive(session, state.DriveTable[i], state.DriveItems[i]);
        if (drive.is_null())
            continue;
        ordered_json numbered = {{"number", i + 1}};
        numbered.update(drive);
        drives.push_back(numbered);
    }
    ordered_json document;
    document["schema_version"] = JsonSchemaVersion;
    document["exit_code"] = exitCode;
    document["drives"] = drives;
    document["status"] = session.StatusLines();
    return Dump(document);
}

} // namespace tavrel::cli
