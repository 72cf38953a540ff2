// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli's conventions for scripts: --device, colour (--color, NO_COLOR, a terminal), --quiet,
// --brief and the write speeds, capture to standard output and its write errors, exit codes in --help.
#include "support/CliRun.h"
#include "support/FakeClock.h"
#include "support/FakeSettings.h"
#include "support/TempFolder.h"

#include "app/cli/Cli.h"
#include "app/cli/SpeedLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace tavrel;
using namespace tavrel::test;

namespace {

bool HasEscape(const std::string& text) {
    return text.find('\033') != std::string::npos;
}

} // namespace

TEST(CliConventions, ColourFollowsTheChoiceNoColorAndTheTerminal) {
    struct Row {
        const char* colour;
        bool noColor;
        bool terminal;
        bool escapes;
    };
    const Row rows[] = {
        {"auto", false, true, true},    {"auto", true, true, false},   {"auto", false, false, false},
        {"always", true, false, true},  {"never", false, true, false}, {"never", true, true, false},
        {"always", false, false, true},
    };
    for (const Row& row : rows) {
        CliRun run;
        run.Style.NoColourVariable = row.noColor;
        run.Terminal = row.terminal;
        ASSERT_EQ(run({"identify", "--simulate", "cd-in-writer", std::string("--color=") + row.colour}), 4);
        // The status lines, where the colours are, go to stderr; the terminal is stderr's.
        EXPECT_EQ(HasEscape(run.Err.str()), row.escapes)
            << row.colour << " NO_COLOR=" << row.noColor << " terminal=" << row.terminal;
        EXPECT_FALSE(HasEscape(run.Out.str()));
    }
    EXPECT_TRUE(cli::NoColourRequested("1"));
    EXPECT_FALSE(cli::NoColourRequested(""));
    EXPECT_FALSE(cli::NoColourRequested(nullptr));

    CliRun wrong;
    EXPECT_EQ(wrong({"list", "--color=sometimes", "--simulate", "dvd+r"}), 64);
}

TEST(CliConventions, QuietLeavesOnlyTheResult) {
    CliRun quiet;
    ASSERT_EQ(quiet({"identify", "--quiet", "--brief", "--simulate", "dvd+r"}), 0);
    const std::string out = quiet.Out.str();
    EXPECT_EQ(out.find("Disc Identification Completed Successfully"), std::string::npos);
    EXPECT_EQ(out.rfind("\n-----", 0), 0u) << out; // the report comes first
    EXPECT_TRUE(quiet.Err.str().empty());

    CliRun list;
    ASSERT_EQ(list({"list", "-q", "--simulate", "dvd+r"}), 0);
    EXPECT_EQ(list.Out.str(), "1: [sim:dvd+r] TAVREL DVD-RW EMU-16 [FW 1.00]\n");
}

TEST(CliConventions, ReportShowsTheDriveWriteSpeedsUnlessBrief) {
    CliRun full;
    ASSERT_EQ(full({"identify", "--quiet", "--simulate", "dvd+r"}), 0);
    const std::string out = full.Out.str();
    const std::size_t heading = out.find("Write speeds the drive offers for this disc (GET PERFORMANCE):\n");
    ASSERT_NE(heading, std::string::npos) << out;
    EXPECT_NE(out.find("    2.4x     3,324 kB/s  [CLV/Non-Pure CAV]\n", heading), std::string::npos) << out;
    EXPECT_NE(out.find("      8x    11,080 kB/s", heading), std::string::npos) << out;
    // The drive of the profile answers the older MODE SENSE too: those speeds stand under their own heading.
    const std::size_t legacy = out.find("Write speeds the drive offers for this disc (MODE SENSE):\n", heading);
    ASSERT_NE(legacy, std::string::npos) << out;
    EXPECT_EQ(out.substr(heading, legacy - heading).find("11,080 kB/s"),
              out.substr(heading, legacy - heading).rfind("11,080 kB/s"))
        << "each speed once under the GET PERFORMANCE heading:\n"
        << out;

    CliRun brief;
    ASSERT_EQ(brief({"identify", "--quiet", "--brief", "--simulate", "dvd+r"}), 0);
    EXPECT_EQ(brief.Out.str().find("Write speeds"), std::string::npos);
    EXPECT_EQ(brief.Out.str(), out.substr(0, heading));

    EXPECT_EQ(cli::MultipleText(2.4000000953674316), "2.4");
    EXPECT_EQ(cli::MultipleText(16.0), "16");
    EXPECT_TRUE(cli::WriteSpeedLines({}).empty());
    DriveSpeed invalid;
    invalid.Multiple = 4.0;
    invalid.Kbps = 5540;
    EXPECT_EQ(cli::WriteSpeedLines({invalid}).at(1), "      4x     5,540 kB/s    (not valid)");
}

TEST(CliConventions, DeviceNamesTheOnlyNodeToOpen) {
    CliRun missing;
    EXPECT_EQ(missing({"identify", "--device", "/dev/tavrel-missing-sr7"}), 2);
    EXPECT_NE(missing.Err.str().find("/dev/tavrel-missing-sr7 cannot be opened: there is no such node"),
              std::string::npos)
        << missing.Err.str();

    CliRun both;
    EXPECT_EQ(both({"identify", "--device", "/dev/sr0", "--simulate", "dvd+r"}), 64);
    CliRun withDrive;
    EXPECT_EQ(withDrive({"identify", "--device", "/dev/sr0", "--drive", "2"}), 64);
}

TEST(CliConventions, CaptureToStandardOutputAndItsWriteErrors) {
    CliRun toStdout;
    ASSERT_EQ(toStdout({"capture", "-", "--simulate", "dvd-r"}), 0) << toStdout.Err.str();
    const std::string out = toStdout.Out.str();
    EXPECT_EQ(out.rfind("{\n  \"description\": \"Captured from TAVREL", 0), 0u) << out.substr(0, 80);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(toStdout.Err.str().find("Simulated Drive Interface Successfully Initialized"), std::string::npos);

    const TempFolder folder;
    const std::string missingFolder = (folder / "no-such-folder" / "profile.json").string();
    CliRun unwritable;
    EXPECT_EQ(unwritable({"capture", missingFolder, "--simulate", "dvd-r"}), 1);
    EXPECT_NE(unwritable.Err.str().find("could not be written to " + missingFolder + ": No such file or directory"),
              std::string::npos)
        << unwritable.Err.str();
}

TEST(CliConventions, EachCommandsHelpListsItsExitCodes) {
    for (const char* command : {"list", "identify", "capture"}) {
        CliRun help;
        EXPECT_EQ(help({command, "--help"}), 0);
        const std::string out = help.Out.str();
        EXPECT_NE(out.find("Exit codes:\n  0   "), std::string::npos) << command;
        EXPECT_NE(out.find("\n  2   "), std::string::npos) << command;
        EXPECT_NE(out.find("\n  64  the command line is wrong"), std::string::npos) << command;
    }
    // The online commands list their own codes beside the common ones.
    for (const auto& [command, own] : {std::pair{"submit", "\n  13  "}, std::pair{"check-version", "\n  21  "}}) {
        CliRun help;
        EXPECT_EQ(help({command, "--help"}), 0);
        const std::string out = help.Out.str();
        EXPECT_NE(out.find("Exit codes:\n  0   "), std::string::npos) << command;
        EXPECT_NE(out.find(own), std::string::npos) << command;
        EXPECT_NE(out.find("\n  64  the command line is wrong"), std::string::npos) << command;
    }
}

// The habits of the field's tools: the node as the last word, -V, -v repeated for more detail.
TEST(CliConventions, NodeAsArgumentVersionAndVerbosity) {
    CliRun positional, named;
    EXPECT_EQ(positional({"identify", "/dev/tavrel-missing-sr7"}), 2);
    EXPECT_EQ(named({"identify", "--device", "/dev/tavrel-missing-sr7"}), 2);
    EXPECT_EQ(positional.Err.str(), named.Err.str());
    EXPECT_NE(positional.Err.str().find("/dev/tavrel-missing-sr7 cannot be opened: there is no such node"),
              std::string::npos);
    for (const std::vector<std::string>& both :
         {std::vector<std::string>{"identify", "/dev/sr0", "--device", "/dev/sr1"},
          std::vector<std::string>{"identify", "/dev/sr0", "--simulate", "dvd+r"},
          std::vector<std::string>{"identify", "/dev/sr0", "--drive", "2"}}) {
        CliRun call;
        EXPECT_EQ(call(both), 64) << both[2];
        EXPECT_EQ(call.Out.str(), "");
    }

    for (const char* flag : {"-V", "--version"}) {
        CliRun version;
        EXPECT_EQ(version({flag}), 0);
        EXPECT_EQ(version.Out.str(), "tavrel-cli 3.2.2 (V3.2 Build#2 [DEC-5-2003])\n") << flag;
    }

    // Without -v no debug log; -v the commands summarised; -vv (and --trace) with their data bytes.
    struct Row {
        std::vector<std::string> flags;
        bool debugLog;
        bool dataBytes;
    };
    const Row rows[] = {
        {{}, false, false},    {{"-v"}, true, false},      {{"--verbose"}, true, false},
        {{"-vv"}, true, true}, {{"-v", "-v"}, true, true}, {{"--trace"}, true, true},
    };
    for (const Row& row : rows) {
        CliRun run;
        std::vector<std::string> args{"identify", "--quiet", "--simulate", "dvd+r"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        ASSERT_EQ(run(args), 0);
        const std::string err = run.Err.str();
        const std::string flags = row.flags.empty() ? "(none)" : row.flags[0];
        EXPECT_EQ(err.find("** CDB (") != std::string::npos, row.debugLog) << flags;
        // The data of READ DVD STRUCTURE's reply, as the trace's hex listing shows it.
        EXPECT_EQ(err.find("0000 : ") != std::string::npos, row.dataBytes) << flags << "\n" << err.substr(0, 3000);
    }
}

// A node that is not a drive: nothing on stdout, the reason in words (no error number) on the last line.
TEST(CliConventions, NodeThatIsNoDriveSaysWhyLast) {
    CliRun run;
    EXPECT_EQ(run({"identify", "/dev/null"}), 2);
    EXPECT_EQ(run.Out.str(), "");
    const std::string err = run.Err.str();
    EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1),
              "tavrel-cli: no supported DVD writer was found: /dev/null is not usable: INQUIRY failed: "
              "Inappropriate ioctl for device.\n")
        << err;
    EXPECT_EQ(err.find("/dev/null is not usable"), err.rfind("/dev/null is not usable")) << "said once:\n" << err;
    EXPECT_EQ(err.find("(0019)"), std::string::npos);
}

// The cause on the last line when no writer is found, from what the scan met.
TEST(CliConventions, NoWriterCauseInWords) {
    struct Row {
        const char* name;
        std::vector<cli::DeniedNode> denied;
        std::vector<std::string> errors;
        int devices;
        const char* cause;
    };
    const Row rows[] = {
        {"node of a group",
         {{"/dev/sr0", "cdrom"}},
         {},
         0,
         "permission denied on /dev/sr0 (read-write access is needed; join the group 'cdrom': sudo adduser $USER "
         "cdrom, then log in again)"},
        {"owner unknown", {{"/dev/sr1", ""}}, {}, 0, "permission denied on /dev/sr1 (read-write access is needed)"},
        {"denied and missing",
         {{"/dev/sr0", "cdrom"}},
         {"/dev/sr9 cannot be opened: there is no such node"},
         0,
         "permission denied on /dev/sr0 (read-write access is needed; join the group 'cdrom': sudo adduser $USER "
         "cdrom, then log in again); /dev/sr9 cannot be opened: there is no such node"},
        {"nothing at all",
         {},
         {},
         0,
         "no CD/DVD device was found (name the writer's node: tavrel-cli identify /dev/sr0)"},
        {"one reader", {}, {}, 1, "the one CD/DVD device found cannot write DVD+R/+RW or DVD-R/-RW"},
        {"two readers", {}, {}, 2, "none of the 2 CD/DVD devices found can write DVD+R/+RW or DVD-R/-RW"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cli::NoWriterCause(row.denied, row.errors, row.devices), row.cause) << row.name;
}
