// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outside texts (drive and disc labels) as settings key names: escaped so no byte can reach another
// group or key, and read back unchanged.
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Letters, digits and " -._[]()+" stay; every other byte, "%", "/" and "\" included, becomes "%" and
// two upper-case hexadecimal digits.
std::string EscapeKeyText(std::string_view text);

// The reverse; empty when the name holds a "%" without two hexadecimal digits after it.
std::optional<std::string> UnescapeKeyText(std::string_view name);

} // namespace tavrel
