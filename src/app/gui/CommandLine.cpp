// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's --help and --version, answered before any window opens.
#include "app/gui/CommandLine.h"

#include "config/BuildConfig.h"

#include <ostream>
#include <string_view>

namespace tavrel {

namespace {

constexpr const char* HelpText =
    "Usage: tavrel [OPTION]\n"
    "Identify recordable DVD media in a DVD writer: manufacturer, media type, revision, speeds and\n"
    "capacity, read from the disc's pre-recorded identification block. Opens the main window.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  display the version and exit\n"
    "\n"
    "Environment:\n"
    "  TAVREL_SIMULATE  emulated drives from profiles (colon-separated files or names of shipped\n"
    "                   profiles) instead of the real writers\n"
    "  TAVREL_DEVICES   the device nodes to open (colon-separated) instead of /dev/sr0, /dev/sr1, ...\n"
    "\n"
    "The command-line tool for scripts is tavrel-cli.\n";

} // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << HelpText;
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            out << "tavrel " TAVREL_VERSION_TEXT " (" TAVREL_VERSION_LONG ")\n";
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace tavrel
