// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 and the UTF-16 of the Windows API, and the system's error messages (Windows builds only).
#include <cstdint>
#include <string>

namespace tavrel {

// Invalid sequences become U+FFFD; nothing throws.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// The system's message for an error code, on one line of printable ASCII (other bytes become '.').
std::string WindowsErrorMessage(std::uint32_t code);

} // namespace tavrel
