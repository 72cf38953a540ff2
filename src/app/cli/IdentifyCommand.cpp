// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli identify": one identification and its report, record or JSON.
#include "app/cli/IdentifyCommand.h"

#include "app/cli/JsonResult.h"
#include "app/cli/SpeedLines.h"
#include "app/core/StateReport.h"
#include "text/OutsideText.h"

#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

void PrintReport(CliEnvironment& environment, const CliSession& session, const IdentifyRequest& request) {
    OptionState options = session.State.Options;
    options.AttachMediaBlock = request.Listing;
    options.AttachDriveCapabilities = request.Capabilities;
    options.AttachDunmereFormat = request.Paste;
    std::string text = BuildClipboardReport(ReportInputsOf(session.State, session.State.Sheets.Active, options)).Text;
    std::erase(text, '\r'); // the report's lines end in CR LF for the clipboard; a terminal wants line feeds
    environment.Out << '\n' << text << '\n';
    // The company the manufacturer ID names, outside the report block (the report stays as it is).
    if (const std::optional<std::string>& name = session.State.Sheets.ManufacturerName)
        environment.Out << "Manufacturer (from its ID) : " << SafeUtf8Text(*name) << '\n';
    if (request.Brief)
        return;
    for (const std::string& line : WriteSpeedLines(session.State.Sheets.DriveSpeeds))
        environment.Out << line << '\n';
}

JsonRequest JsonRequestOf(const IdentifyRequest& request) {
    return JsonRequest{request.Listing, request.Capabilities, request.Paste};
}

} // namespace

int RunIdentify(CliEnvironment& environment, IdentifyRequest request) {
    CliSession session(environment, request.Session);
    session.Start();
    // With --json, every end after valid arguments prints one document.
    if (session.WriterCount() == 0) {
        if (request.Json)
            environment.Out << JsonResult(session, "no-supported-drive", ExitNoSupportedDrive, JsonRequestOf(request))
                            << '\n';
        environment.Err << "tavrel-cli: no supported DVD writer was found: " << session.NoWriterCause() << ".\n";
        return ExitNoSupportedDrive;
    }
    if (request.Drive > session.WriterCount()) {
        environment.Err << "tavrel-cli: --drive " << request.Drive << " names no writer; there "
                        << (session.WriterCount() == 1 ? "is 1" : "are " + std::to_string(session.WriterCount()))
                        << " (see 'tavrel-cli list').\n";
        if (request.Json)
            environment.Out << JsonResult(session, "no-such-drive", ExitUsage, JsonRequestOf(request)) << '\n';
        return ExitUsage;
    }
    if (request.Drive != 1)
        session.Drives->SelectItem(request.Drive - 1);

    const RunOutcome outcome = session.Identify();
    const int exitCode = ExitCodeOf(outcome);
    if (request.Json) {
        environment.Out << JsonResult(session, outcome, exitCode, JsonRequestOf(request)) << '\n';
    } else if (request.Record) {
        for (const std::string& line : session.State.Submission->Record.Lines())
            environment.Out << DisplayText(line) << '\n'; // the drive's and disc's bytes as characters
    } else if (outcome == RunOutcome::Identified) {
        PrintReport(environment, session, request);
    }
    if (exitCode != ExitIdentified)
        environment.Err << "tavrel-cli: the disc was not identified: " << OutcomeCause(session, outcome) << ".\n";
    return exitCode;
}

} // namespace tavrel::cli
