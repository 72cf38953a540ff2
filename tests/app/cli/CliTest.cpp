// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli in-process: commands, flags, output streams and exit codes.
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavrel;
using namespace tavrel::test;

// Status lines go to stderr, the report to stdout; a failure ends stderr with one line naming its cause.
TEST(Cli, ExitCodesByDisc) {
    struct Row {
        const char* profile;
        int exit;
        const char* lastStatus;
        const char* lastErrLine; // the status line itself on success
    };
    const Row rows[] = {
        {"dvd+r", 0, "Disc Identification Completed Successfully", nullptr},
        {"dvd-rw", 0, "Disc Identification Completed Successfully", nullptr},
        {"blank-dvd+r-no-adip", 1, "Disc Identification Did Not Complete Successfully",
         "tavrel-cli: the disc was not identified: the disc's identification block could not be read or decoded."},
        {"empty-writer", 3, "Unable To Initialize Disc : Not ready - Medium not present [02/3A/00]",
         "tavrel-cli: the disc was not identified: there is no disc in the writer."},
        {"cd-in-writer", 4, "Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer",
         "tavrel-cli: the disc was not identified: the medium is not a DVD+R/+RW or DVD-R/-RW the writer can write."},
        {"dvd-rom-reader", 2, "Disc Identification Requires A DVD+R/+RW or DVD-R/-RW Writer",
         "tavrel-cli: no supported DVD writer was found: the one CD/DVD device found cannot write DVD+R/+RW or "
         "DVD-R/-RW."},
    };
    for (const Row& row : rows) {
        CliRun cli;
        EXPECT_EQ(cli.Run({"identify", "--simulate", row.profile}), row.exit) << row.profile;
        const std::string err = cli.Err.str();
        EXPECT_NE(err.find(std::string("] ") + row.lastStatus + "\n"), std::string::npos) << row.profile;
        EXPECT_EQ(cli.Out.str().find("] "), std::string::npos) << row.profile << ": no status line on stdout";
        const std::size_t lastLine = err.rfind('\n', err.size() - 2) + 1;
        if (row.lastErrLine) {
            EXPECT_EQ(err.substr(lastLine), std::string(row.lastErrLine) + "\n") << row.profile;
        }
        EXPECT_EQ(err.find("tavrel-cli: "), row.exit == 0 ? std::string::npos : lastLine)
            << row.profile << ": the cause is said once, last:\n"
            << err;
    }
}

TEST(Cli, IdentifyPrintsTheStatusLogThenTheReport) {
    CliRun cli;
    ASSERT_EQ(cli.Run({"identify", "--brief", "--simulate", "dvd+r"}), 0);
    std::istringstream err(cli.Err.str());
    std::vector<std::string> status;
    for (std::string line; std::getline(err, line);)
        status.push_back(line);
    EXPECT_EQ(status.at(0).substr(10), " Tavrel V3.2");
    EXPECT_EQ(status.at(2).substr(11), "Simulated Drive Interface Successfully Initialized");
    const auto lines = cli.OutLines();
    EXPECT_EQ(lines.at(0), "") << "the report alone on stdout";
    const auto report = std::find(lines.begin(), lines.end(), std::string(74, '-'));
    ASSERT_NE(report, lines.end());
    EXPECT_EQ(*(report + 1), "Unique Disc Identifier : [DVD+R:RICOHJPN-R03-002]");
    // The report block ends as it always did; the maker's name (maker table row dvd+ RICOHJPN) follows it.
    EXPECT_EQ(lines.at(lines.size() - 2), std::string(74, '-'));
    EXPECT_EQ(lines.back(), "Manufacturer (from its ID) : Ricoh Company, Ltd.");
    EXPECT_EQ(cli.Settings.Values["IdentifyCount"], "1");
}

TEST(Cli, RecordGoesAloneToStdout) {
    CliRun cli;
    ASSERT_EQ(cli.Run({"identify", "--record", "--simulate", "dvd-r"}), 0);
    const auto lines = cli.OutLines();
    ASSERT_GT(lines.size(), 40u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find('='), std::string::npos) << line;
    EXPECT_EQ(lines.front(), "TEMPLATE_VERSION=001");
    EXPECT_EQ(lines.back(), "DRIVE_SPEED_DESC_COUNT=4");
    EXPECT_NE(cli.Err.str().find("Disc Identification Completed Successfully"), std::string::npos);
}

TEST(Cli, JsonIsOneDocumentOnStdout) {
    CliRun cli;
    ASSERT_EQ(cli.Run({"identify", "--json", "--listing", "--paste", "--simulate", "dvd+r"}), 0);
    const nlohmann::json document = nlohmann::json::parse(cli.Out.str());
    EXPECT_EQ(document["outcome"], "identified");
    EXPECT_EQ(document["disc_family"], "dvd_plus");
    EXPECT_EQ(document["manufacturer_name"], "Ricoh Company, Ltd.");
    EXPECT_EQ(document["fields"]["unique_disc_id"]["text"], "[DVD+R:RICOHJPN-R03-002]");
    EXPECT_EQ(document["fields"]["recording_speeds"]["text"], "[2.4x - 4x - 8x]");
    EXPECT_EQ(document["record"][0]["key"], "TEMPLATE_VERSION");
    EXPECT_EQ(document["drive_write_speeds"].size(), 6u);
    EXPECT_EQ(document["drive_write_speeds"][0]["kbps"], 3324);
    EXPECT_TRUE(document["drive_write_speeds"][0]["valid"]);
    EXPECT_GT(document["listing"].size(), 16u);
    EXPECT_FALSE(document.contains("capabilities"));
    EXPECT_FALSE(document["status"].empty());
}

TEST(Cli, AdvancedOptionsForOneRun) {
    CliRun cli;
    cli.Settings.Values["ForceSmallTransferLength"] = "NO";
    ASSERT_EQ(cli.Run({"identify", "--record", "--partial", "--keep-header", "--simulate", "dvd+r"}), 0);
    const std::string out = cli.Out.str();
    EXPECT_NE(out.find("APPLICATION_REDUCED_MEDIA_CODE_BLOCK=TRUE\nMEDIA_CODE_COUNT=16\n"), std::string::npos);
    EXPECT_EQ(cli.Settings.Values["ForceSmallTransferLength"], "NO"); // the stored option is left alone
}

TEST(Cli, SpinningDiscWaitsWithoutBlocking) {
    CliRun cli;
    ASSERT_EQ(cli.Run({"identify", "--simulate", "slow-spin-up"}), 0);
    const std::string out = cli.Err.str();
    EXPECT_NE(out.find("Waiting For Drive To Initialize Disc..."), std::string::npos);
    EXPECT_EQ(out.find("Waiting For Drive To Initialize Disc..."),
              out.rfind("Waiting For Drive To Initialize Disc..."));
}

TEST(Cli, ListAndDriveSelection) {
    CliRun list;
    ASSERT_EQ(list.Run({"list", "--simulate", "dvd+r", "--simulate", "dvd-rom-reader", "--simulate", "dvd-r"}), 0);
    const auto lines = list.OutLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1: [sim:dvd+r] TAVREL DVD-RW EMU-16 [FW 1.00]"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2: [sim:dvd-r] TAVREL DVD-RW EMU-16 [FW 1.00]"), lines.end());

    CliRun second;
    ASSERT_EQ(second.Run({"identify", "--record", "--drive", "2", "--simulate", "dvd+r", "--simulate", "dvd-r"}), 0);
    EXPECT_NE(second.Out.str().find("DISC_TYPE=DVD-R\n"), std::string::npos);

    CliRun third;
    EXPECT_EQ(third.Run({"identify", "--drive", "3", "--simulate", "dvd+r"}), 64);
    EXPECT_NE(third.Err.str().find("--drive 3 names no writer"), std::string::npos);
}

TEST(Cli, UsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"identify", "--drive", "0"}, {"identify", "--record", "--json"}, {"capture"}}) {
        CliRun cli;
        EXPECT_EQ(cli.Run(args), 64) << (args.empty() ? "(none)" : args[0]);
        EXPECT_FALSE(cli.Err.str().empty());
    }
    CliRun help;
    EXPECT_EQ(help.Run({"--help"}), 0);
    EXPECT_NE(help.Out.str().find("identify"), std::string::npos);
    CliRun version;
    EXPECT_EQ(version.Run({"--version"}), 0);
    EXPECT_NE(version.Out.str().find("3.2"), std::string::npos);
}

// A --simulate that names no profile is a wrong command line: the message says what was looked for and
// which profiles are shipped.
TEST(Cli, UnreadableProfileIsNamed) {
    const std::string folder = TAVREL_TEST_PROFILE_DIR;
    struct Row {
        const char* given;
        std::string lookedFor;
    };
    const Row rows[] = {
        {"no-such-profile", folder + "/no-such-profile.json"},
        {"/tavrel-no-such-folder/drive.json", "the file /tavrel-no-such-folder/drive.json"},
    };
    for (const Row& row : rows) {
        for (const char* command : {"identify", "list", "capture"}) {
            CliRun cli;
            std::vector<std::string> args{command, "--simulate", row.given, "--json"};
            if (std::string(command) != "identify")
                args.pop_back();
            if (std::string(command) == "capture")
                args.push_back("-");
            EXPECT_EQ(cli.Run(args), 64) << command << " " << row.given;
            EXPECT_EQ(cli.Out.str(), "") << command << " " << row.given;
            const std::string err = cli.Err.str();
            EXPECT_EQ(err.rfind(std::string("tavrel-cli: --simulate ") + row.given + ": profile " + row.given +
                                    " cannot be read (looked for " + row.lookedFor + ")",
                                0),
                      0u)
                << err;
            EXPECT_NE(err.find("; the shipped profiles are: "), std::string::npos) << err;
            EXPECT_NE(err.find(", dvd+r, dvd+r-dl, "), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST(Cli, WrongDeviceNodesGiveAClearMessage) {
    const TempFolder folder;
    const std::filesystem::path file = folder / "tavrel-cli-test-not-a-device";
    std::ofstream(file) << "not a drive";
    CliRun notADevice;
    EXPECT_EQ(notADevice.Run({"identify"}, {file.string()}), 2);
    EXPECT_NE(notADevice.Err.str().find("no supported DVD writer"), std::string::npos);
    EXPECT_NE(notADevice.Err.str().find("No Supported Drives Found (Out Of 0 Available Drives)"), std::string::npos);

    CliRun missing;
    EXPECT_EQ(missing.Run({"list"}, {"/dev/tavrel-missing-node"}), 2);
    EXPECT_NE(missing.Err.str().find("/dev/tavrel-missing-node cannot be opened: there is no such node"),
              std::string::npos);
}

TEST(Cli, CaptureReplaysAsTheSameIdentification) {
    const TempFolder folder;
    const std::filesystem::path file = folder / "tavrel-cli-test-capture.json";
    CliRun capture;
    ASSERT_EQ(capture.Run({"capture", file.string(), "--simulate", "dvd-r"}), 0) << capture.Err.str();

    CliRun original, replay;
    ASSERT_EQ(original.Run({"identify", "--record", "--simulate", "dvd-r"}), 0);
    ASSERT_EQ(replay.Run({"identify", "--record", "--simulate", file.string()}), 0) << replay.Err.str();
    auto withoutTransaction = [](const std::string& text) {
        std::string result;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            if (line.rfind("TRANSACTION_ID=", 0) != 0)
                result += line + "\n";
        return result;
    };
    EXPECT_EQ(withoutTransaction(replay.Out.str()), withoutTransaction(original.Out.str()));
}

// The tool reads the settings and writes only the first installation identifier and the count; the
// window's button picture stays as stored.
TEST(Cli, WritesOnlyTheIdentifierAndTheCount) {
    CliRun list;
    list.Settings.Values = {{"CycleButtonImage", "1"}, {"ActiveButtonImage", "2"}};
    ASSERT_EQ(list.Run({"list", "--simulate", "dvd+r"}), 0);
    EXPECT_EQ(list.Settings.Written, std::vector<std::string>{"InstallationID"});
    EXPECT_EQ(list.Settings.Values["ActiveButtonImage"], "2");

    CliRun identify;
    identify.Settings.Values = {
        {"InstallationID", "{X}"}, {"IdentifyCount", "4"}, {"ActiveButtonImage", "2"}, {"CycleButtonImage", "1"}};
    ASSERT_EQ(identify.Run({"identify", "--simulate", "dvd+r"}), 0);
    EXPECT_EQ(identify.Settings.Written, std::vector<std::string>{"IdentifyCount"});
    EXPECT_EQ(identify.Settings.Values["IdentifyCount"], "5");
    EXPECT_EQ(identify.Settings.Values["ActiveButtonImage"], "2");
}

TEST(Cli, DriveNumberBelowOneHasAPlainMessage) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"identify", "--drive", "0"}, {"identify", "--drive", "-3"}, {"capture", "x.json", "--drive", "0"}}) {
        CliRun cli;
        EXPECT_EQ(cli.Run(args), 64) << args[0];
        EXPECT_EQ(cli.Err.str(), "tavrel-cli: --drive must be 1 or more\nRun 'tavrel-cli --help' for the commands.\n");
        EXPECT_TRUE(cli.Out.str().empty());
    }
}

// Once the arguments are valid, --json prints exactly one document, whatever the end.
TEST(Cli, JsonIsPrintedForEveryEnd) {
    struct Row {
        std::vector<std::string> args;
        int exit;
        const char* outcome;
    };
    const Row rows[] = {
        {{"identify", "--json", "--simulate", "dvd-rom-reader"}, 2, "no-supported-drive"},
        {{"identify", "--json", "--drive", "2", "--simulate", "dvd+r"}, 64, "no-such-drive"},
        {{"identify", "--json", "--simulate", "empty-writer"}, 3, "no-disc"},
        {{"identify", "--json", "--simulate", "cd-in-writer"}, 4, "unsupported-medium"},
    };
    for (const Row& row : rows) {
        CliRun cli;
        EXPECT_EQ(cli.Run(row.args), row.exit) << row.outcome;
        const nlohmann::json document = nlohmann::json::parse(cli.Out.str(), nullptr, false);
        ASSERT_TRUE(document.is_object()) << row.outcome << ": " << cli.Out.str();
        EXPECT_EQ(document["outcome"], row.outcome);
        EXPECT_EQ(document["exit_code"], row.exit);
        EXPECT_FALSE(document["status"].empty()) << row.outcome;
        ASSERT_TRUE(document.contains("manufacturer_name")) << row.outcome;
        EXPECT_TRUE(document["manufacturer_name"].is_null()) << row.outcome;
    }
}

// The maker's name is shown beside the ID only: the record, the status lines and the report block of
// the command-line tool are those of a build without it.
TEST(Cli, MakerNameStaysOutOfTheRecordStatusAndReport) {
    for (const char* profile : {"dvd+r", "dvd-r"}) {
        CliRun record;
        ASSERT_EQ(record.Run({"identify", "--record", "--simulate", profile}), 0);
        EXPECT_EQ(record.Out.str().find("Mitsubishi"), std::string::npos) << profile;
        EXPECT_EQ(record.Out.str().find("Ricoh Company"), std::string::npos) << profile;
        EXPECT_EQ(record.Err.str().find("INFO : Manufacturer"), std::string::npos) << profile;
        CliRun report;
        ASSERT_EQ(report.Run({"identify", "--simulate", profile}), 0);
        const auto lines = report.OutLines();
        const auto name = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("Manufacturer (from", 0) == 0;
        });
        ASSERT_NE(name, lines.end()) << profile;
        EXPECT_EQ(*(name - 1), std::string(74, '-')) << profile; // right after the report block
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("Manufacturer (") != std::string::npos; }),
            1)
            << profile;
    }
}

namespace {

// A stream whose every write fails, as stdout on a full disc or a closed descriptor does.
class FailingBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

std::string WriteProfile(const TempFolder& folder, const std::string& name, const std::string& json) {
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << json;
    return file.string();
}

} // namespace

TEST(Cli, OutputThatCannotBeWrittenFailsTheRun) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list", "--simulate", "dvd+r"},
                                               {"identify", "--simulate", "dvd+r"},
                                               {"identify", "--json", "--simulate", "dvd+r"},
                                               {"identify", "--record", "--simulate", "dvd+r"},
                                               {"--version"},
                                               {"--help"}}) {
        FailingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        FakeClock clock;
        FakeSettings settings;
        BackendSettings backend;
        backend.ProfileFolders = {TAVREL_TEST_PROFILE_DIR};
        cli::CliEnvironment environment{out, err, clock, settings, backend, false};
        std::vector<const char*> argv{"tavrel-cli"};
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        EXPECT_EQ(cli::RunCli(int(argv.size()), argv.data(), environment), 74) << args[0];
        EXPECT_NE(err.str().find("tavrel-cli: the output could not be written"), std::string::npos) << err.str();
    }
}

TEST(Cli, DriveThatGoesAwayExitsWithDriveError) {
    const TempFolder folder;
    const std::string profile = WriteProfile(
        folder, "tavrel-cli-test-gone.json",
        R"({"drive": {"features": {"2B": {"current": true, "write": true}}}, "readiness": {"goneAfter": 5}})");
    CliRun cli;
    EXPECT_EQ(cli.Run({"identify", "--simulate", profile}), 5);
    // Said once, on the last line, with the drive's name.
    const std::string identifyErr = cli.Err.str();
    EXPECT_EQ(identifyErr.find("Stopped Responding"), std::string::npos) << identifyErr;
    EXPECT_EQ(identifyErr.substr(identifyErr.rfind('\n', identifyErr.size() - 2) + 1),
              "tavrel-cli: the disc was not identified: the drive sim:tavrel-cli-test-gone stopped responding: No "
              "such device.\n")
        << identifyErr;

    CliRun json;
    EXPECT_EQ(json.Run({"identify", "--json", "--simulate", profile}), 5);
    EXPECT_EQ(nlohmann::json::parse(json.Out.str())["outcome"], "drive-error");

    const std::filesystem::path file = folder / "tavrel-cli-test-capture-gone.json";
    CliRun capture;
    EXPECT_EQ(capture.Run({"capture", file.string(), "--simulate", profile}), 5);
    const std::string err = capture.Err.str();
    EXPECT_NE(err.find("tavrel-cli: 12 (Inquiry): No such device\n"), std::string::npos) << err;
    EXPECT_NE(err.find("tavrel-cli: 00 (Test Unit Ready): No such device\n"), std::string::npos) << err;
    EXPECT_NE(err.find("tavrel-cli: the drive could not be read"), std::string::npos) << err;
    EXPECT_EQ(capture.Out.str().find("Profile written"), std::string::npos);
    EXPECT_EQ(capture.Err.str().find("Profile written"), std::string::npos);
    std::ifstream written(file);
    const nlohmann::json captured = nlohmann::json::parse(written, nullptr, false);
    ASSERT_TRUE(captured.is_object());
    EXPECT_TRUE(captured["raw"].empty()); // no failed command is recorded as an answer
}
