// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's session: the core wired as the window wires it, logs printed.
#include "app/cli/CliSession.h"

#include "drivelib/backends/NodeAccess.h"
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

// Status lines go to stderr (stdout holds only the report, record, JSON or profile); a failure's cause is
// said once, on the last line, so the scan's red error lines wait until it is known whether a writer
// was found.
void CliSession::LineAdded(LogWindowId window, const LogLine& line) {
    if (window == LogWindowId::Status) {
        if (holdErrors_ && line.TextColour == Colour::Red && line.Text.starts_with("ERROR : ")) {
            heldErrors_.push_back(line);
            return;
        }
        // The run's last red error line waits: when the run ends in a lost drive, it is the cause the
        // last line names.
        if (pendingError_) {
            PrintStatusLine(*pendingError_);
            pendingError_.reset();
        }
        if (running_ && line.TextColour == Colour::Red && line.Text.starts_with("ERROR : ")) {
            pendingError_ = line;
            return;
        }
        PrintStatusLine(line);
    } else if (window == LogWindowId::Debug && options_.Trace) {
        env_.Err << line.Text << '\n';
    }
}

void CliSession::PrintStatusLine(const LogLine& line) {
    if (env_.Style.Quiet)
        return;
    if (UseColour(env_.Style, env_.ColourTerminal) && *AnsiColour(line) != '\0')
        env_.Err << "[" << line.Stamp << "] " << AnsiColour(line) << line.Text << "\033[0m\n";
    else
        env_.Err << "[" << line.Stamp << "] " << line.Text << '\n';
}

void CliSession::Start() {
    holdErrors_ = true;
    Drives->CommandTraceLevel = options_.CommandTrace;
    WriteStartupLines(State, *Drive);
    Run->ResetResults();
    Drives->PopulateDriveList();
    holdErrors_ = false;
    if (WriterCount() > 0)
        for (const LogLine& line : heldErrors_)
            PrintStatusLine(line); // a named node or profile that failed beside a writer that works
    heldErrors_.clear();
}

std::string CliSession::NoWriterCause() const {
    std::vector<DeniedNode> denied;
    for (const std::string& node : Drive->DeniedNodes())
        denied.push_back({node, OwningGroup(node)});
    return cli::NoWriterCause(denied, Drive->Errors(), Drive->GetDeviceCount());
}

std::string NoWriterCause(const std::vector<DeniedNode>& denied, const std::vector<std::string>& errors, int devices) {
    std::string cause;
    auto add = [&cause](const std::string& text) { cause += (cause.empty() ? "" : "; ") + text; };
    for (const DeniedNode& node : denied)
        add("permission denied on " + node.Node + " (read-write access is needed" +
            (node.Group.empty()
                 ? std::string(")")
                 : "; join the group '" + node.Group + "': sudo adduser $USER " + node.Group + ", then log in again)"));
    for (const std::string& error : errors)
        add(error);
    if (!cause.empty())
        return cause;
    if (devices == 0)
        return "no CD/DVD device was found (name the writer's node: tavrel-cli identify /dev/sr0)";
    return devices == 1
               ? "the one CD/DVD device found cannot write DVD+R/+RW or DVD-R/-RW"
               : "none of the " + std::to_string(devices) + " CD/DVD devices found can write DVD+R/+RW or DVD-R/-RW";
}

int CliSession::WriterCount() const {
    int count = 0;
    for (const DriveListEntry& entry : State.DriveTable)
        count += entry.LibraryId != 0 ? 1 : 0;
    return count;
}

RunOutcome CliSession::Identify() {
    running_ = true;
    Run->ADIP_ButtonClick();
    while (Run->PollDiscTimerEnabled()) {
        env_.TimeSource.Sleep(PollDiscIntervalMs);
        Run->PollDiscTimerTimer();
    }
    running_ = false;
    if (pendingError_ && Run->LastOutcome() != RunOutcome::DriveError)
        PrintStatusLine(*pendingError_);
    pendingError_.reset(); // a lost drive: said once, by OutcomeCause on the last line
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

std::string OutcomeCause(const CliSession& session, RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::NoDisc:
        return "there is no disc in the writer";
    case RunOutcome::NotReadyInTime:
        return "the disc did not become ready in time";
    case RunOutcome::UnsupportedMedium:
        return "the medium is not a DVD+R/+RW or DVD-R/-RW the writer can write";
    case RunOutcome::DriveError: {
        const std::uint32_t error = session.Drive->LostError();
        const DeviceEntry* device = session.Drive->Device(session.Drive->GetCurrentDevice());
        return "the drive " + (device ? device->DriveLetter + " " : std::string()) + "stopped responding" +
               (error != 0 ? ": " + Tools::SystemErrorWords(error) : std::string());
    }
    case RunOutcome::DecoderFailed:
        return "the disc's identification block could not be read or decoded";
    default:
        return "the identification did not complete";
    }
}

} // namespace tavrel::cli
