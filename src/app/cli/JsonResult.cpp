// The JSON document of one identification.
#include "app/cli/JsonResult.h"

#include "drivelib/OutsideText.h"

#include <nlohmann/json.hpp>

namespace tavrel::cli {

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

ordered_json Fields(const ResultSheets& sheets, SheetId sheet) {
    ordered_json fields = ordered_json::object();
    for (const SheetRow& row : sheets.FieldRows(sheet))
        fields[row.Field->Name] = *row.Value;
    return fields;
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
        list.push_back({{"source", speed.From == DriveSpeed::Source::GetPerformance ? "GET PERFORMANCE" : "MODE SENSE"},
                        {"number", speed.Number},
                        {"kbps", speed.Kbps},
                        {"multiple", speed.Multiple},
                        {"rotation", speed.Rotation},
                        {"valid", speed.Valid}});
    return list;
}

} // namespace

std::string JsonResult(const CliSession& session, RunOutcome outcome, int exitCode, const JsonRequest& request) {
    return JsonResult(session, OutcomeName(outcome), exitCode, request);
}

std::string JsonResult(const CliSession& session, const std::string& outcome, int exitCode,
                       const JsonRequest& request) {
    const MainState& state = session.State;
    const DriveListEntry& drive = state.SelectedEntry();
    ordered_json document;
    document["outcome"] = outcome;
    document["exitCode"] = exitCode;
    document["drive"] = {{"item", state.SelectedItemText()},      {"vendor", DisplayText(drive.Vendor)},
                         {"product", DisplayText(drive.Product)}, {"firmware", DisplayText(drive.Firmware)},
                         {"writesDvdPlusR", drive.PlusRWrite},    {"writesDvdPlusRw", drive.PlusRwWrite},
                         {"writesDvdMinusRRw", drive.MinusWrite}};
    document["sheet"] = state.Sheets.Active == SheetId::Plus ? "DVD+R/+RW" : "DVD-R/-RW";
    document["fields"] = Fields(state.Sheets, state.Sheets.Active);
    document["record"] = RecordLines(state.Submission->Record.Lines());
    document["speeds"] = Speeds(state.Sheets.DriveSpeeds);
    document["status"] = session.StatusLines();
    if (request.Listing)
        document["listing"] = state.Log.Window(LogWindowId::MediaBlock).Texts();
    if (request.Capabilities)
        document["capabilities"] = state.Log.Window(LogWindowId::Device).Texts();
    if (request.Paste)
        document["paste"] = state.Sheets.PasteLines;
    // Every text is UTF-8 by now; should one not be, it is replaced, never fatal.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

} // namespace tavrel::cli
