#include "app/cli/JsonResult.h"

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

// "Disc Type :              " -> "Disc Type"
std::string FieldName(const char* caption) {
    std::string name = caption;
    const std::size_t colon = name.find(" :");
    return colon == std::string::npos ? name : name.substr(0, colon);
}

ordered_json Fields(const ResultSheets& sheets, SheetId sheet) {
    ordered_json fields = ordered_json::object();
    fields[FieldName(Caption::DiscIdentification)] = sheets.Identification(sheet);
    for (const SheetRow& row : sheets.ValueRows(sheet))
        fields[FieldName(row.Caption)] = *row.Value;
    return fields;
}

ordered_json RecordLines(const std::vector<std::string>& lines) {
    ordered_json record = ordered_json::array();
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        record.push_back({{"key", line.substr(0, equals)},
                          {"value", equals == std::string::npos ? std::string() : line.substr(equals + 1)}});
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
    document["drive"] = {{"item", state.SelectedItemText()},
                         {"vendor", drive.Vendor},
                         {"product", drive.Product},
                         {"firmware", drive.Firmware},
                         {"writesDvdPlusR", drive.PlusRWrite},
                         {"writesDvdPlusRw", drive.PlusRwWrite},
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
    // Drive texts are outside data and may hold bytes that are not UTF-8: replaced, never fatal.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

} // namespace tavrel::cli
