// SPDX-License-Identifier: GPL-3.0-or-later
// The submit and check-version commands: options, exit codes, and the runs through the online core.
#include "app/cli/OnlineCommands.h"
#include "protocol/RecordKeys.h"

#include "config/BuildConfig.h"
#include "online/SubmissionSender.h"
#include "online/VersionCheck.h"
#include "settings/LoadSettings.h"
#include "text/Windows1252.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>

namespace tavrel::cli {

namespace {

constexpr const char* DuplicateQuestion = "You have already previously sent information regarding this disc and this "
                                          "drive. Are you sure you want to send a new set of data ?";

// Ticks the transport every poll interval until `done` holds or the deadline passes; false on the deadline.
// Between two ticks the web client takes in its replies (the Qt event loop runs, or the thread sleeps).
template <typename Done>
bool TickUntil(const OnlineSetup& online, ReplyWait* wait, CheckServer& transport, Done done, int timeoutSeconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point deadline = Steady::now() + std::chrono::seconds(timeoutSeconds);
    const std::chrono::milliseconds interval = std::max(online.PollInterval, std::chrono::milliseconds(1));
    while (!done()) {
        const Steady::time_point now = Steady::now();
        if (now >= deadline)
            return false;
        const auto span = std::min(interval, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        if (wait)
            wait->Wait(span);
        else
            std::this_thread::sleep_for(span);
        transport.PollTimerTick();
    }
    return true;
}

std::unique_ptr<ReplyWait> MakeWait(const OnlineSetup& online) {
    return online.MakeWait ? online.MakeWait() : nullptr;
}

std::optional<UserRating> ParseRating(const std::string& text) {
    if (text == "good")
        return UserRating::Good;
    if (text == "average")
        return UserRating::Average;
    if (text == "bad")
        return UserRating::Bad;
    if (text == "none")
        return UserRating::NoRating;
    return std::nullopt;
}

// The remark as Windows-1252 bytes; empty with a message when it cannot travel unchanged.
std::optional<std::string> RemarkBytes(CliEnvironment& environment, const std::string& remark) {
    std::optional<std::string> bytes = Utf8ToWindows1252(remark);
    if (!bytes) {
        environment.Err << "tavrel-cli: a --remark may hold only characters of the Windows-1252 code page.\n";
        return std::nullopt;
    }
    if (bytes->size() > MaxRemarkCharacters) {
        environment.Err << "tavrel-cli: a --remark may be at most " << MaxRemarkCharacters << " characters long.\n";
        return std::nullopt;
    }
    return bytes;
}

int SubmitExitCode(SubmitOutcome outcome) {
    switch (outcome) {
    case SubmitOutcome::Pass:
        return ExitSubmitPassed;
    case SubmitOutcome::Fail:
        return ExitSubmitFailed;
    case SubmitOutcome::Reject:
        return ExitSubmitRejected;
    default:
        return ExitNoAnswer;
    }
}

bool ConfirmDuplicate(CliEnvironment& environment, const SubmitRequest& request) {
    if (request.Yes)
        return true;
    if (!environment.AskYesNo) {
        environment.Err
            << "tavrel-cli: this disc was already submitted from this drive; give --yes to send it again.\n";
        return false;
    }
    return environment.AskYesNo(DuplicateQuestion);
}

// The online services need an address; without one nothing is sent.
bool OnlineConfigured(CliEnvironment& environment, bool configured) {
    if (!configured)
        environment.Err << "tavrel-cli: the online services are not configured: " << NotConfiguredHint << ".\n";
    return configured;
}

// --ca-file, else TAVREL_CA_FILE: a PEM file whose certificates the web client trusts beside the system's.
// Certificate errors are never ignored; a file without a certificate is a wrong command line.
bool UseCaFile(CliEnvironment& environment, std::string file) {
    const char* variable = std::getenv("TAVREL_CA_FILE");
    const bool fromOption = !file.empty();
    if (!fromOption && variable && *variable)
        file = variable;
    if (file.empty())
        return true;
    std::string why;
    if (!environment.Online.TrustCaFile(file, why)) {
        environment.Err << "tavrel-cli: " << (fromOption ? "--ca-file " : "TAVREL_CA_FILE ") << file << " " << why
                        << ".\n";
        return false;
    }
    return true;
}

// Why the transport's last navigation got no reply from the server; empty when the server answered.
std::string NavigationFailure(CheckServer& transport) {
    return transport.Browser() ? transport.Browser()->FailureText() : std::string();
}

// Identifies the disc on the chosen writer as "identify" does; an exit code when that did not work.
std::optional<int> IdentifyForSubmission(CliEnvironment& environment, CliSession& session, int drive) {
    session.Start();
    if (session.WriterCount() == 0) {
        environment.Err << "tavrel-cli: no supported DVD writer was found: " << session.NoWriterCause() << ".\n";
        return ExitNoSupportedDrive;
    }
    if (drive > session.WriterCount()) {
        environment.Err << "tavrel-cli: --drive " << drive << " names no writer (see 'tavrel-cli list').\n";
        return ExitUsage;
    }
    if (drive != 1)
        session.Drives->SelectItem(drive - 1);
    const RunOutcome outcome = session.Identify();
    if (outcome != RunOutcome::Identified) {
        environment.Err << "tavrel-cli: the disc was not identified: " << OutcomeCause(session, outcome) << ".\n";
        return ExitCodeOf(outcome);
    }
    return std::nullopt;
}

// The exit codes the two commands' --help lists.
constexpr const char* SubmitExitCodes =
    "Exit codes:\n"
    "  0   the server stored the submission (PASS)\n"
    "  1-5 the disc could not be identified (the codes of identify)\n"
    "  10  the server answered FAIL: try again later\n"
    "  11  the server answered REJECT: this version is refused\n"
    "  12  no answer from the server within --timeout\n"
    "  13  the disc was already submitted from this writer and sending it again was not confirmed\n"
    "  14  the online services are not configured (TAVREL_SERVER or the setting ServerAddress)\n"
    "  64  the command line is wrong\n"
    "  74  standard output could not be written\n";
constexpr const char* CheckVersionExitCodes = "Exit codes:\n"
                                              "  0   this version is up to date\n"
                                              "  12  no answer from the server within --timeout\n"
                                              "  14  the online services are not configured\n"
                                              "  20  a newer version is available\n"
                                              "  21  the last check was less than an hour ago\n"
                                              "  64  the command line is wrong\n"
                                              "  74  standard output could not be written\n";

} // namespace

void AddOnlineCommands(CLI::App& app, OnlineCommandLine& line, const std::function<void(CLI::App&)>& addCommon) {
    SubmitRequest& submit = line.SubmitOptions;
    line.Submit = app.add_subcommand(
        "submit", "Identify the disc and submit it with a rating to the " TAVREL_DATABASE_SITE_NAME " media database");
    addCommon(*line.Submit);
    line.Submit->footer(SubmitExitCodes);
    line.Submit->add_option("--rating", submit.Rating, "Your rating of the disc in this writer")
        ->required()
        ->check(CLI::IsMember({"good", "average", "bad", "none"}));
    line.Submit->add_option("--remark", submit.Remarks, "A remark of at most 80 Windows-1252 characters; at most two")
        ->allow_extra_args(false);
    line.Submit->add_flag("--yes", submit.Yes, "Send a disc already submitted from this writer without asking");
    line.Submit->add_flag("--dry-run", submit.DryRun, "Print the post body and send nothing");
    line.Submit->add_option("--drive", submit.Drive, "Use the N-th listed writer (1-based)")
        ->check(CLI::PositiveNumber);
    line.Submit->add_option("--timeout", submit.TimeoutSeconds, "Give up after this many seconds without an answer")
        ->check(CLI::PositiveNumber);
    line.Submit->add_option("--ca-file", submit.CaFile,
                            "Trust the PEM certificates of FILE beside the system's (same as TAVREL_CA_FILE)");

    line.CheckVersion = app.add_subcommand("check-version", "Check for a newer version (at most once an hour)");
    addCommon(*line.CheckVersion);
    line.CheckVersion->footer(CheckVersionExitCodes);
    line.CheckVersion
        ->add_option("--timeout", line.CheckOptions.TimeoutSeconds, "Give up after this many seconds without an answer")
        ->check(CLI::PositiveNumber);
    line.CheckVersion->add_option("--ca-file", line.CheckOptions.CaFile,
                                  "Trust the PEM certificates of FILE beside the system's (same as TAVREL_CA_FILE)");
}

int RunSubmit(CliEnvironment& environment, SubmitRequest request) {
    const std::optional<UserRating> rating = ParseRating(request.Rating);
    if (!rating || request.Remarks.size() > 2) {
        environment.Err << "tavrel-cli: submit takes --rating good|average|bad|none and at most two --remark.\n";
        return ExitUsage;
    }
    std::string remarks[2];
    for (std::size_t i = 0; i < request.Remarks.size(); ++i) {
        std::optional<std::string> bytes = RemarkBytes(environment, request.Remarks[i]);
        if (!bytes)
            return ExitUsage;
        remarks[i] = *bytes;
    }
    if (!UseCaFile(environment, request.CaFile))
        return ExitUsage;
    if (!request.DryRun && !OnlineConfigured(environment, environment.Online.Endpoints.SubmissionConfigured()))
        return ExitOnlineNotConfigured;
    const std::unique_ptr<ReplyWait> wait = MakeWait(environment.Online);
    CliSession session(environment, request.Session);
    if (const std::optional<int> failed = IdentifyForSubmission(environment, session, request.Drive))
        return *failed;

    SubmissionDraft& draft = *session.State.Submission;
    SubmissionSender sender(session.State.Log, environment.Settings, environment.Online.Endpoints.SubmitScript,
                            environment.Online.MakeClient, PollDriver::Caller);
    sender.DriveLabel = draft.DriveLabel;
    sender.FirmwareLabel = draft.FirmwareLabel;
    sender.DiscLabel = draft.DiscLabel;
    sender.AppendExtras(draft.Record, remarks[0], remarks[1], *rating);
    // Marked before sending, under the settings lock: of several runs for the same disc, one sends.
    SubmittedUdis udis = sender.Udis();
    const bool claimed = !request.DryRun && udis.ClaimUdi(draft.DiscLabel);
    if (!request.DryRun && !claimed && !ConfirmDuplicate(environment, request))
        return ExitDuplicateRefused;
    sender.BuildPostData(draft.Record.Lines());
    if (request.DryRun) {
        environment.Out << sender.PostData() << '\n';
        return ExitSubmitPassed;
    }
    sender.SendPostData();
    const bool answered = TickUntil(
        environment.Online, wait.get(), sender.Transport(), [&] { return sender.Outcome() != SubmitOutcome::Sending; },
        request.TimeoutSeconds);
    const SubmitOutcome outcome = answered ? sender.Outcome() : SubmitOutcome::NoAnswer;
    if (claimed && outcome != SubmitOutcome::Pass)
        udis.ReleaseUdi(draft.DiscLabel);
    const std::string failure = NavigationFailure(sender.Transport());
    if (!answered) {
        environment.Err << "tavrel-cli: no answer from the server within " << request.TimeoutSeconds << " seconds.\n";
    } else if (outcome == SubmitOutcome::NoAnswer && !failure.empty()) {
        // No reply at all (refused, no such host, an untrusted certificate): that is the cause, not the
        // status text of a server that gave no status.
        environment.Err << "tavrel-cli: the server could not be reached: " << failure << ".\n";
    } else {
        environment.Out << SubmitStatusText(outcome) << '\n';
        if (outcome == SubmitOutcome::NoAnswer)
            environment.Err << "tavrel-cli: the server's reply held no " << protocol::ReplyKey::SubmitStatus
                            << " line.\n";
    }
    return SubmitExitCode(outcome);
}

int RunCheckVersion(CliEnvironment& environment, CheckVersionRequest request) {
    if (!UseCaFile(environment, request.CaFile))
        return ExitUsage;
    if (!OnlineConfigured(environment, environment.Online.Endpoints.VersionCheckConfigured()))
        return ExitOnlineNotConfigured;
    const std::unique_ptr<ReplyWait> wait = MakeWait(environment.Online);
    CliSession session(environment, request.Session);
    VersionCheck check(session.State.Log, environment.Settings, environment.Online.Endpoints,
                       VersionFacts{session.State.VersionString, TAVREL_VERSION_CODE, session.State.HomePageAddress},
                       environment.Online.MakeClient, PollDriver::Caller);
    check.InstallationId = [&] { return session.State.InstallationID; };
    check.IdentifyCounter = [&] { return session.State.IdentifyCounter; };
    check.ButtonImage = [&] {
        SettingsAccess& settings = environment.Settings;
        if (ParseSettingNumber(settings.ReadSetting(SettingName::CycleButtonImage)).value_or(0) != 0)
            return 0;
        const int image = ParseSettingNumber(settings.ReadSetting(SettingName::ActiveButtonImage)).value_or(1);
        return image == 2 || image == 3 ? image : 1;
    };
    check.CheckForUpdateNowClick();
    const bool answered = TickUntil(
        environment.Online, wait.get(), check.Transport(), [&] { return !check.Transport().PollTimerEnabled(); },
        request.TimeoutSeconds);
    const VersionOutcome outcome = answered ? check.LastOutcome() : VersionOutcome::NoInformation;
    const auto& status = session.State.Log.Window(LogWindowId::Status).Lines();
    if ((outcome == VersionOutcome::UpToDate || outcome == VersionOutcome::NewVersion ||
         outcome == VersionOutcome::Postponed) &&
        !status.empty())
        environment.Out << status.back().Text << '\n'; // the check's result line
    switch (outcome) {
    case VersionOutcome::UpToDate:
        return ExitVersionUpToDate;
    case VersionOutcome::NewVersion:
        return ExitNewVersion;
    case VersionOutcome::Postponed:
        return ExitVersionCheckPostponed;
    default:
        if (!answered) {
            environment.Err << "tavrel-cli: no answer from the server within " << request.TimeoutSeconds
                            << " seconds.\n";
        } else if (const std::string failure = NavigationFailure(check.Transport()); !failure.empty()) {
            environment.Err << "tavrel-cli: the server could not be reached: " << failure << ".\n";
        } else {
            environment.Err << "tavrel-cli: no reply held a " << protocol::ReplyKey::CurrentVersion << " line.\n";
        }
        return ExitNoAnswer;
    }
}

} // namespace tavrel::cli
