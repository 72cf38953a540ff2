// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's write speeds as lines of the human output, one heading per source of the speeds.
#include "app/cli/SpeedLines.h"

#include <cmath>
#include <cstdio>

namespace tavrel::cli {

namespace {

// "11080" -> "11,080", independent of the locale.
std::string Grouped(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

} // namespace

std::string MultipleText(double multiple) {
    const long tenths = std::lround(multiple * 10.0);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text;
}

std::vector<std::string> WriteSpeedLines(const std::vector<DriveSpeed>& speeds) {
    std::vector<std::string> lines;
    const DriveSpeed* previous = nullptr;
    for (const DriveSpeed& speed : speeds) {
        // A drive answers both GET PERFORMANCE and the older MODE SENSE: each list under its own heading.
        if (previous == nullptr || previous->From != speed.From) {
            const bool modeSense = speed.From == DriveSpeed::Source::ModeSense;
            lines.push_back(std::string("Write speeds the drive offers for this disc (") +
                            (modeSense ? "MODE SENSE" : "GET PERFORMANCE") + "):");
        }
        previous = &speed;
        char line[160];
        std::snprintf(line, sizeof line, "  %5sx  %8s kB/s  %s%s", MultipleText(speed.Multiple).c_str(),
                      Grouped(speed.Kbps).c_str(), speed.Rotation.c_str(), speed.Valid ? "" : "  (not valid)");
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace tavrel::cli
