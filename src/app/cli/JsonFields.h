// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disc's fields for the JSON document: stable snake_case keys, typed values from the identification
// record, and the display texts of the result sheet beside them.
#include "output/ResultSheets.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tavrel::cli {

// {"unique_disc_id": {"value": ..., "text": ...}, ...}: the same keys for every disc family; a value the
// identification did not provide is null.
nlohmann::ordered_json DiscFields(const std::vector<std::string>& record, const ResultSheets& sheets, SheetId sheet);

// The bytes of the record's MEDIA_CODE lines (the 'Media Code'-block of a DVD, the first Disc Information unit
// of a BD, the ATIP of a CD) as one hex string, or null when there are none.
nlohmann::ordered_json RawBlock(const std::vector<std::string>& record);

// A speed multiple rounded to one decimal, as a number.
double RoundedMultiple(double multiple);

} // namespace tavrel::cli
