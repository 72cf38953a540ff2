// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive's write speeds for the disc as lines of the human output of "identify".
#include "output/ResultSheets.h"

#include <string>
#include <vector>

namespace tavrel::cli {

// One line per speed ("  8x  11,080 kB/s  [CLV/Non-Pure CAV]"), each source's speeds (GET PERFORMANCE,
// MODE SENSE) under a heading naming it; nothing when the drive reported no speed.
std::vector<std::string> WriteSpeedLines(const std::vector<DriveSpeed>& speeds);

// "2.4", "4", "16": the multiple rounded to one decimal, the ".0" left off.
std::string MultipleText(double multiple);

} // namespace tavrel::cli
