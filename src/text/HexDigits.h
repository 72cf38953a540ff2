// SPDX-License-Identifier: GPL-3.0-or-later
// Hexadecimal digits of %HH escapes: written upper case, read in either case.
#pragma once

namespace tavrel {

inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// The value of one hexadecimal digit, or -1 when the character is none.
constexpr int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

} // namespace tavrel
