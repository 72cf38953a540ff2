// The command-line tool's argument parsing and dispatch to its commands.
#include "app/cli/Cli.h"

#include "app/cli/CaptureCommand.h"
#include "app/cli/IdentifyCommand.h"
#include "app/cli/ListCommand.h"
#include "app/cli/OnlineCommands.h"

#include "config/BuildConfig.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace tavrel::cli {

namespace {

constexpr const char* Version = "tavrel-cli " TAVREL_VERSION_TEXT " (" TAVREL_VERSION_LONG ")";

void AddCommonOptions(CLI::App& command, std::vector<std::string>& profiles, bool& trace) {
    command.add_option("--simulate", profiles,
                       "Use an emulated drive from a profile (a file, or the name of a shipped profile); "
                       "repeatable, same as TAVREL_SIMULATE");
    command.add_flag("--trace", trace, "Write the debug log (every drive command) to stderr");
}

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
    app.set_version_flag("--version", Version);
    app.require_subcommand(1);

    std::vector<std::string> profiles;
    bool trace = false;
    IdentifyRequest identify;
    std::string captureFile;
    int captureDrive = 1;

    CLI::App* list = app.add_subcommand("list", "List the supported DVD writers");
    AddCommonOptions(*list, profiles, trace);

    CLI::App* identifyCommand = app.add_subcommand("identify", "Identify the disc in a DVD writer");
    AddCommonOptions(*identifyCommand, profiles, trace);
    identifyCommand->add_option("--drive", identify.Drive, "Use the N-th listed writer (1-based)");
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
    AddCommonOptions(*capture, profiles, trace);
    capture->add_option("FILE", captureFile, "The profile file to write")->required();
    capture->add_option("--drive", captureDrive, "Use the N-th listed writer (1-based)");

    OnlineCommandLine online;
    AddOnlineCommands(app, online, [&](CLI::App& command) { AddCommonOptions(command, profiles, trace); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        environment.Out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        environment.Out << Version << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        environment.Err << "tavrel-cli: " << error.what() << "\nRun 'tavrel-cli --help' for the commands.\n";
        return ExitUsage;
    }

    if (!profiles.empty())
        environment.Backend.SimulatedProfiles = profiles;
    identify.Session.Trace = trace;
    if (*list)
        return RunList(environment, trace);
    if (!DriveNumberValid(*identifyCommand ? identify.Drive : captureDrive, environment))
        return ExitUsage;
    if (*identifyCommand)
        return RunIdentify(environment, identify);
    if (*online.Submit) {
        online.SubmitOptions.Session.Trace = trace;
        return RunSubmit(environment, online.SubmitOptions);
    }
    if (*online.CheckVersion) {
        online.CheckOptions.Session.Trace = trace;
        return RunCheckVersion(environment, online.CheckOptions);
    }
    return RunCapture(environment, captureFile, captureDrive, trace);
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
