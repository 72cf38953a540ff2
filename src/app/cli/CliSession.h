// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's session: the core wired as the window wires it, logs printed.
#pragma once
#include "app/cli/OutputStyle.h"
#include "app/core/DriveList.h"
#include "app/core/IdentificationRun.h"
#include "app/core/MainState.h"
#include "drivelib/BackendChoice.h"
#include "drivelib/DriveCommands.h"
#include "online/OnlineSetup.h"
#include "settings/SettingsAccess.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

namespace tavrel::cli {

// Exit codes a script can rely on.
enum ExitCode : int {
    ExitIdentified = 0,
    ExitNotCompleted = 1,
    ExitNoSupportedDrive = 2,
    ExitNoDisc = 3,
    ExitUnsupportedMedium = 4,
    ExitDriveError = 5, // the drive went away or could not be read (a device call failed)
    ExitUsage = 64,
    ExitOutputError = 74, // standard output could not be written
};

// Where the tool writes and what it runs on; main() gives the process's own, tests their own.
struct CliEnvironment {
    std::ostream& Out;
    std::ostream& Err;
    Clock& TimeSource;
    SettingsAccess& Settings;
    BackendSettings Backend;
    bool ColourTerminal = false; // stderr, where the status lines go, is a terminal
    OutputStyle Style = {};      // --color, NO_COLOR, --quiet
    // The online services' addresses and web client: the build settings or TAVREL_SERVER.
    OnlineSetup Online = OnlineSetup::FromEnvironment();
    // Asks a yes/no question on the terminal; empty when no terminal is attached.
    std::function<bool(const std::string& question)> AskYesNo = nullptr;
};

// What the user asked for, on top of the environment.
struct SessionOptions {
    bool Trace = false;                        // the debug log on stderr
    std::int32_t CommandTrace = TraceWithData; // how much of each drive command the debug log holds
    bool Partial = false;                      // --partial: only partially retrieve the block
    bool KeepHeader = false;                   // --keep-header: list the 4-byte header
};

// The drive library, the main window's state, the run and the drive list, wired as the window wires
// them, with the status log (and, with --trace, the debug log) printed as it is written.
class CliSession final : LogListener {
public:
    CliSession(CliEnvironment& environment, const SessionOptions& options);
    ~CliSession() override;

    MainState State;
    std::unique_ptr<DriveCommands> Drive;
    std::unique_ptr<IdentificationRun> Run;
    std::unique_ptr<DriveList> Drives;

    // Fills the drive list. The back-end's errors are held back while no writer is found: they are the
    // cause that NoWriterCause() names.
    void Start();
    // Why no writer was found, in words: a node the user may not open (with the group to join), a node
    // that does not exist or is not a drive, a profile that cannot be read.
    std::string NoWriterCause() const;
    // The listed writers (the placeholder item excluded).
    int WriterCount() const;
    // Runs one identification, ticking the wait once a second.
    RunOutcome Identify();
    std::vector<std::string> StatusLines() const;

private:
    void LineAdded(LogWindowId window, const LogLine& line) override;

    void PrintStatusLine(const LogLine& line);

    CliEnvironment& env_;
    SessionOptions options_;
    bool holdErrors_ = false;
    std::vector<LogLine> heldErrors_;
    bool running_ = false;
    std::optional<LogLine> pendingError_;
};

int ExitCodeOf(RunOutcome outcome);

// A device node the user may not open, and the group that owns it (empty when it cannot be told).
struct DeniedNode {
    std::string Node;
    std::string Group;
};
// Why no writer was found, in words, from what the scan met.
std::string NoWriterCause(const std::vector<DeniedNode>& denied, const std::vector<std::string>& errors, int devices);
// Why an identification did not complete, in words, for the last line on stderr.
std::string OutcomeCause(const CliSession& session, RunOutcome outcome);

} // namespace tavrel::cli
