// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's session: the core wired as the window wires it, logs printed.
#include "app/cli/CliSession.h"

#include "settings/LoadSettings.h"

#include <ostream>

namespace tavrel::cli {

namespace {

const char* AnsiColour(const LogLine& line) {
    if (line.TextColour == Colour::Red)
        return line.Bold ? "\033[1;31m" : "\033[31m";
    if (line.TextColour == Colour::Blue)
        return line.Bold ? "\033[1;34m" : "\033[34m";
    return line.Bold ? "\033[1m" : "";
}

} // namespace

CliSession::CliSession(CliEnvironment& environment, const SessionOptions& options)
    : env_(environment), options_(options) {
    State.Log.SetListener(this);
    // The tool reads the settings and writes only what it must: the identifier on first use, the count.
    const LoadedSettings loaded = LoadCommandLineSettings(env_.Settings);
    State.InstallationID = loaded.InstallationID;
    State.IdentifyCounter = loaded.IdentifyCounter;
    State.Options.DiscardHeader = loaded.Options.DiscardHeader && !options.KeepHeader;
    State.Options.ReduceTransferLength = loaded.Options.ReduceTransferLength || options.Partial;

    Drive = std::make_unique<DriveCommands>(ChooseBackend(env_.Backend, env_.TimeSource), env_.TimeSource);
    Drive->SetOutput(&State);
    Drive->SetOptions(&State.Options);
    Run = std::make_unique<IdentificationRun>(State, *Drive, env_.Settings);
    Drives = std::make_unique<DriveList>(State, *Drive, *Run);
}

CliSession::~CliSession() {
    State.Log.SetListener(nullptr);
}

void CliSession::LineAdded(LogWindowId window, const LogLine& line) {
    if (window == LogWindowId::Status) {
        if (env_.Style.Quiet)
            return;
        const std::string text = "[" + line.Stamp + "] " + line.Text;
        std::ostream& stream = options_.StatusToErr ? env_.Err : env_.Out;
        const bool colour =
            UseColour(env_.Style, env_.ColourTerminal && !options_.StatusToErr) && *AnsiColour(line) != '\0';
        if (colour)
            stream << "[" << line.Stamp << "] " << AnsiColour(line) << line.Text << "\033[0m\n";
        else
            stream << text << '\n';
    } else if (window == LogWindowId::Debug && options_.Trace) {
        env_.Err << line.Text << '\n';
    }
}

void CliSession::Start() {
    for (const std::string& error : Drive->Errors())
        env_.Err << "tavrel-cli: " << error << '\n';
    WriteStartupLines(State, *Drive);
    Run->ResetResults();
    Drives->PopulateDriveList();
}

int CliSession::WriterCount() const {
    int count = 0;
    for (const DriveListEntry& entry : State.DriveTable)
        count += entry.LibraryId != 0 ? 1 : 0;
    return count;
}

RunOutcome CliSession::Identify() {
    Run->ADIP_ButtonClick();
    while (Run->PollDiscTimerEnabled()) {
        env_.TimeSource.Sleep(PollDiscIntervalMs);
        Run->PollDiscTimerTimer();
    }
    return Run->LastOutcome();
}

std::vector<std::string> CliSession::StatusLines() const {
    std::vector<std::string> lines;
    for (const LogLine& line : State.Log.Window(LogWindowId::Status).Lines())
        lines.push_back("[" + line.Stamp + "] " + line.Text);
    return lines;
}

int ExitCodeOf(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Identified:
        return ExitIdentified;
    case RunOutcome::NoDisc:
    case RunOutcome::NotReadyInTime:
        return ExitNoDisc;
    case RunOutcome::UnsupportedMedium:
        return ExitUnsupportedMedium;
    case RunOutcome::DriveError:
        return ExitDriveError;
    default:
        return ExitNotCompleted;
    }
}

} // namespace tavrel::cli
