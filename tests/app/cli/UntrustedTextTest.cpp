// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli's terminal output with drive and disc texts that carry control bytes, markup, format
// directives and Windows-1252 letters: list, the report, --record, --json and --trace.
#include "support/CliRun.h"
#include "support/HostileProfile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace tavrel;
using namespace tavrel::test;

namespace {

struct Output {
    int Exit = -1;
    std::string Out, Err;
};

Output RunCli(const std::vector<std::string>& args) {
    CliRun run;
    run.Run(args);
    return {run.Exit, run.Out.str(), run.Err.str()};
}

} // namespace

TEST(CliUntrustedText, TerminalOutputShowsOutsideTextsWithoutControls) {
    const TempFolder folder;
    const std::string path = (folder / "tavrel-hostile.json").string(); // the drive is "sim:tavrel-hostile"
    for (const HostileText& row : HostileTexts()) {
        const HostileProfile profile = HostileProfileOf(row);
        std::ofstream(path) << profile.Json;
        const std::vector<std::vector<std::string>> runs = {
            {"list", "--simulate", path, "--trace"},
            {"identify", "--simulate", path, "--listing", "--capabilities", "--paste"},
            {"identify", "--simulate", path, "--record", "--trace"},
            {"identify", "--simulate", path, "--json", "--listing", "--capabilities", "--paste"},
        };
        for (const auto& args : runs) {
            const Output output = RunCli(args);
            EXPECT_EQ(output.Exit, 0) << row.Name << " " << args[0] << ": " << output.Err;
            EXPECT_FALSE(HasControlOrBadUtf8(output.Out, "\n")) << row.Name << " " << args.back();
            EXPECT_FALSE(HasControlOrBadUtf8(output.Err, "\n")) << row.Name << " " << args.back();
        }
        const std::string item = row.Shown + " " + row.Shown + " [FW " + profile.RevisionShown + "]";
        EXPECT_NE(RunCli(runs[0]).Out.find("1: [sim:tavrel-hostile] " + item + "\n"), std::string::npos) << row.Name;
        EXPECT_NE(RunCli(runs[1]).Out.find("Manufacturer ID :        [" + row.Shown + "]\n"), std::string::npos)
            << row.Name;
        EXPECT_NE(RunCli(runs[2]).Out.find("\nMANUFACTURER_ID=" + row.Shown + "\n"), std::string::npos) << row.Name;

        const auto document = nlohmann::json::parse(RunCli(runs[3]).Out);
        EXPECT_EQ(document["drive"]["vendor"], row.Shown) << row.Name;
        EXPECT_EQ(document["fields"]["manufacturer_id"]["text"], "[" + row.Shown + "]") << row.Name;
        EXPECT_EQ(document["fields"]["manufacturer_id"]["value"], row.Shown) << row.Name;
        std::string manufacturer = "<no line>";
        for (const auto& line : document["record"])
            if (line["key"] == "MANUFACTURER_ID")
                manufacturer = line["value"];
        EXPECT_EQ(manufacturer, row.Shown) << row.Name;
    }
}
