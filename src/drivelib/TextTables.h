// The code-to-text tables: sense keys, ASC/ASCQ, statuses, commands.
#pragma once
#include <cstdint>
#include <span>

namespace tavrel {

// One record of a code-to-text table. Texts are at most 59 characters.
struct CodeText {
    std::int32_t Code;
    const char* Text;
};

constexpr std::int32_t EndOfTable = -1;
constexpr const char* UnknownText = "???";

std::span<const CodeText> SenseKeyNames();
std::span<const CodeText> AdditionalSenseNames(); // looked up with the ASC alone
std::span<const CodeText> OpcodeNames();          // looked up with CDB byte 0
std::span<const CodeText> AspiStatusNames();
std::span<const CodeText> SptiStatusNames(); // without the FFh record, see Tools::SptiStatusName

// Text of the first record whose code equals `code`, or "???" when the end record is reached.
const char* LookupText(std::span<const CodeText> table, std::uint8_t code);

} // namespace tavrel
