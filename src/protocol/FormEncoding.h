// SPDX-License-Identifier: GPL-3.0-or-later
// Form encoding (application/x-www-form-urlencoded) of query strings and POST bodies, both directions.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::protocol {

// Byte by byte: A-Z, a-z and 0-9 copied, a space as "+", every other byte as "%" and two upper-case hex
// digits ("=" %3D, "_" %5F, "." %2E, a byte E9h %E9).
std::string UrlEncode(std::string_view text);

// A KEY=VALUE text: UrlEncode of the key (before the first "="), a literal "=", UrlEncode of the value
// (everything after it, further "=" included). A text without "=" is all key and ends in "=".
std::string UrlEncodePair(std::string_view text);

// The reverse of UrlEncode: "+" as a space, "%" with two hex digits (either case) as that byte, every other
// byte copied. Empty when a "%" is not followed by two hex digits.
std::optional<std::string> UrlDecode(std::string_view text);

// One decoded KEY=VALUE field of a form.
struct FormPair {
    std::string key;
    std::string value;
};

// Why a form text could not be split into fields.
enum class FormFault {
    None,
    PairWithoutEquals, // a field (possibly empty, as in "a=1&&b=2") holds no "="
    BadEscape,         // a "%" not followed by two hex digits
};

struct FormPairs {
    std::vector<FormPair> pairs; // in the order they were sent; empty when fault is set
    FormFault fault = FormFault::None;
};

// Splits a form text at every "&" into fields, each at its first "=" into key and value, and decodes both.
// The empty text is a form without fields.
FormPairs ParseFormPairs(std::string_view form);

} // namespace tavrel::protocol
