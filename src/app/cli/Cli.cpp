// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's argument parsing and dispatch to its commands.
#include "app/cli/Cli.h"

#include "app/cli/CaptureCommand.h"
#include "app/cli/IdentifyCommand.h"
#include "app/cli/ListCommand.h"
#include "app/cli/OnlineCommands.h"
#include "app/cli/SimulateCheck.h"

#include "config/BuildConfig.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

namespace tavrel::cli {

namespace {

// The package version first (what scripts compare), then the program's own build text.
constexpr const char* Version = "tavrel-cli " TAVREL_PACKAGE_VERSION " (" TAVREL_VERSION_LONG ")";

// The options every command takes.
struct CommonOptions {
    std::vector<std::string> Profiles;
    std::string Device;
    std::string Colour = "auto";
    bool Trace = false;
    int Verbose = 0; // how often -v was given
    bool Quiet = false;

    // -v: the debug log with each drive command summarised; -vv (or --trace): with its data bytes too.
    SessionOptions Session() const {
        SessionOptions session;
        session.Trace = Trace || Verbose > 0;
        session.CommandTrace = Verbose == 1 && !Trace ? TraceSummary : TraceWithData;
        return session;
    }
};

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    CLI::Option* simulate =
        command.add_option("--simulate", options.Profiles,
                           "Use an emulated drive from a profile (a file, or the name of a shipped profile); "
                           "repeatable, same as TAVREL_SIMULATE");
    command.add_option("--device", options.Device, "Use the drive at this device node (/dev/srN) and no other")
        ->excludes(simulate);
    command.add_flag("--trace", options.Trace, "Write the debug log (every drive command) to stderr");
    command.add_flag("-v,--verbose", options.Verbose,
                     "Write the debug log to stderr; -v summarises each drive command, -vv adds its data bytes "
                     "(as --trace)");
    command
        .add_option("--color", options.Colour,
                    "Colour the status lines: auto (on a terminal, unless NO_COLOR "
                    "is set), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    command.add_flag("--quiet,-q", options.Quiet, "Print the result without the status lines");
}

ColourChoice ColourChoiceOf(const std::string& text) {
    if (text == "always")
        return ColourChoice::Always;
    return text == "never" ? ColourChoice::Never : ColourChoice::Auto;
}

// The exit codes each command's --help lists.
constexpr const char* ListExitCodes = "Exit codes:\n"
                                      "  0   writers were listed\n"
                                      "  2   no supported DVD writer was found\n"
                                      "  64  the command line is wrong\n"
                                      "  74  standard output could not be written\n";
constexpr const char* IdentifyExitCodes =
    "Exit codes:\n"
    "  0   the disc was identified\n"
    "  1   the identification did not complete\n"
    "  2   no supported DVD writer was found\n"
    "  3   no disc in the writer, or it did not become ready in time\n"
    "  4   the medium is not a DVD+R/+RW or DVD-R/-RW, or the writer cannot write it\n"
    "  5   the drive went away or could not be read\n"
    "  64  the command line is wrong (or --drive names no writer)\n"
    "  74  standard output could not be written\n";
constexpr const char* CaptureExitCodes = "Exit codes:\n"
                                         "  0   the profile was written\n"
                                         "  1   the profile could not be written (the reason follows)\n"
                                         "  2   there is no such drive\n"
                                         "  5   the drive could not be read (the profile holds its answers)\n"
                                         "  64  the command line is wrong\n"
                                         "  74  standard output could not be written\n";

// A number of a drive is counted from 1.
bool DriveNumberValid(int number, CliEnvironment& environment) {
    if (number >= 1)
        return true;
    environment.Err << "tavrel-cli: --drive must be 1 or more\nRun 'tavrel-cli --help' for the commands.\n";
    return false;
}

int RunCommand(int argc, const char* const* argv, CliEnvironment& environment) {
    CLI::App app{"Tavrel identifies recordable DVD media: manufacturer, media type, revision, speeds and "
                 "capacity, read from the disc's pre-recorded identification block.",
                 "tavrel-cli"};
    app.set_version_flag("-V,--version", Version);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.require_subcommand(1);

    CommonOptions common;
    IdentifyRequest identify;
    std::string captureFile;
    int captureDrive = 1;

    CLI::App* list = app.add_subcommand("list", "List the supported DVD writers");
    AddCommonOptions(*list, common);
    list->footer(ListExitCodes);
    bool listJson = false;
    list->add_flag("--json", listJson, "Print one JSON document with the writers found");

    CLI::App* identifyCommand = app.add_subcommand("identify", "Identify the disc in a DVD writer");
    AddCommonOptions(*identifyCommand, common);
    identifyCommand->footer(IdentifyExitCodes);
    std::string identifyNode;
    identifyCommand->add_option("NODE", identifyNode, "The writer's device node (/dev/srN): the same as --device NODE")
        ->excludes("--device")
        ->excludes("--simulate");
    identifyCommand->add_option("--drive", identify.Drive, "Use the N-th listed writer (1-based)")
        ->excludes("--device")
        ->excludes("NODE");
    identifyCommand->add_flag("--brief", identify.Brief, "Leave the drive's write speeds out of the report");
    identifyCommand->add_flag("--record", identify.Record,
                              "Print the identification record, one KEY=VALUE line each, and nothing else");
    identifyCommand->add_flag("--json", identify.Json, "Print one JSON document with the whole result");
    identifyCommand->add_flag("--listing", identify.Listing, "Attach the 'Media Code'-block listing");
    identifyCommand->add_flag("--capabilities", identify.Capabilities, "Attach the drive capabilities");
    identifyCommand->add_flag("--paste", identify.Paste, "Attach the text formatted for the media-database site");
    identifyCommand->add_flag("--partial", identify.Session.Partial,
                              "Only partially retrieve the 'Media Code'-block (for drives that fail otherwise)");
    identifyCommand->add_flag("--keep-header", identify.Session.KeepHeader,
                              "List the 4-byte header preceding the 'Media Code'-block");
    identifyCommand->get_option("--record")->excludes("--json");

    CLI::App* capture =
        app.add_subcommand("capture", "Record a drive's answers to the identification commands as an emulator profile");
    AddCommonOptions(*capture, common);
    capture->footer(CaptureExitCodes);
    capture->add_option("FILE", captureFile, "The profile file to write, - for standard output")->required();
    capture->add_option("--drive", captureDrive, "Use the N-th listed writer (1-based)")->excludes("--device");

    OnlineCommandLine online;
    AddOnlineCommands(app, online, [&](CLI::App& command) { AddCommonOptions(command, common); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        environment.Out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        environment.Out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        environment.Out << Version << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        environment.Err << "tavrel-cli: " << error.what() << "\nRun 'tavrel-cli --help' for the commands.\n";
        return ExitUsage;
    }

    if (!identifyNode.empty())
        common.Device = identifyNode;
    if (!common.Profiles.empty()) {
        const std::vector<std::string> folders =
            environment.Backend.ProfileFolders.empty() ? DefaultProfileFolders() : environment.Backend.ProfileFolders;
        if (const std::optional<std::string> problem = SimulateProblem(common.Profiles, folders)) {
            environment.Err << "tavrel-cli: " << *problem << '\n';
            return ExitUsage;
        }
        environment.Backend.SimulatedProfiles = common.Profiles;
    }
    if (!common.Device.empty()) {
        environment.Backend.SimulatedProfiles.clear();
        environment.Backend.DeviceNodes = {common.Device};
    }
    environment.Style.Colour = ColourChoiceOf(common.Colour);
    environment.Style.Quiet = common.Quiet;
    const SessionOptions session = common.Session();
    identify.Session.Trace = session.Trace;
    identify.Session.CommandTrace = session.CommandTrace;
    if (*list)
        return RunList(environment, session, listJson);
    if (!DriveNumberValid(*identifyCommand ? identify.Drive : captureDrive, environment))
        return ExitUsage;
    if (*identifyCommand)
        return RunIdentify(environment, identify);
    if (*online.Submit) {
        online.SubmitOptions.Session.Trace = session.Trace;
        online.SubmitOptions.Session.CommandTrace = session.CommandTrace;
        return RunSubmit(environment, online.SubmitOptions);
    }
    if (*online.CheckVersion) {
        online.CheckOptions.Session.Trace = session.Trace;
        online.CheckOptions.Session.CommandTrace = session.CommandTrace;
        return RunCheckVersion(environment, online.CheckOptions);
    }
    return RunCapture(environment, captureFile, captureDrive, session);
}

} // namespace

// Output that could not be written (a full disc, a closed stdout) must not pass for a finished run:
// the stream keeps the failure of any write, and the final flush shows the rest.
int RunCli(int argc, const char* const* argv, CliEnvironment& environment) {
    const int code = RunCommand(argc, argv, environment);
    errno = 0;
    environment.Out.flush();
    if (environment.Out.good())
        return code;
    const int error = errno;
    environment.Err << "tavrel-cli: the output could not be written";
    if (error != 0)
        environment.Err << ": " << std::strerror(error);
    environment.Err << ".\n";
    return ExitOutputError;
}

} // namespace tavrel::cli
