#pragma once
// Profiles of DVD-R/-RW discs built from a few pre-recorded information bytes.
#include "support/Profiles.h"

#include <cstdint>

namespace tavrel::test {

struct MinusDisc {
    bool MinusRw = false;
    std::uint8_t ApplicationCode = 0x40;
    std::vector<std::uint8_t> LastAddress{0xFD, 0x9F, 0x00};
    std::uint8_t ExtensionCode = 0;
    int FieldCount = 5; // fields 1..n carry their IDs
    std::string Part1 = "ABCDEF";
    std::string Part2 = "01";
    std::string Cap; // bytes the drive returns of the block, empty for all
    std::string Speeds = R"([{"wrc": 0, "kbps": 2770}])";

    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> SetBytes() const {
        std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> bytes;
        for (int k = 0; k < FieldCount; ++k)
            bytes.push_back({std::size_t(8 * k), {std::uint8_t(k + 1)}});
        bytes.push_back({1, {ApplicationCode, std::uint8_t(MinusRw ? 0x02 : 0x00)}});
        bytes.push_back({3, LastAddress});
        bytes.push_back({6, {ExtensionCode}});
        bytes.push_back({17, std::vector<std::uint8_t>(Part1.begin(), Part1.end())});
        bytes.push_back({25, std::vector<std::uint8_t>(Part2.begin(), Part2.end())});
        return bytes;
    }
    std::vector<std::uint8_t> Block() const { return BlockBytes(SetBytes()); }

    std::string Json() const {
        const std::string cap = Cap.empty() ? "" : ", \"cap\": " + Cap;
        return R"({"drive": {"vendor": "ACME", "product": "DVD WRITER", "features": {"2B": {"write": true},
                   "2A": {"write": true}, "2F": {"current": true, "write": true}}},
                   "disc": {"structures": {"11": {"sense": "05/24/00"}, "00": {"sense": "05/30/02"},
                   "0E": {"hex": ")" +
               BlockHex(SetBytes()) + "\"" + cap + R"(}}}, "performance": )" + Speeds + "}";
    }
};

} // namespace tavrel::test
