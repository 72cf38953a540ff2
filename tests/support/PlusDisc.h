#pragma once
// Profiles of DVD+R/+RW discs built from a few block bytes, for the decoder tests.
#include "support/Profiles.h"

#include <cstdint>

namespace tavrel::test {

inline std::vector<std::uint8_t> Be32(std::uint32_t value) {
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

struct PlusDisc {
    std::uint8_t Category = 0xA1;
    std::uint32_t Start = 0x030000;
    std::uint32_t Capacity = 2295104;
    std::uint8_t ApplicationCode = 0;
    std::uint8_t Indicators = 0;
    std::string Manufacturer = "ABCDEFGH";
    std::string MediaType = "X01";
    std::uint8_t Revision = 3;
    std::vector<std::uint8_t> BlockVersions; // version of extended information block 0, 1, ...
    std::string Refuse11;                    // sense of a refused format 11h, e.g. "05/24/00"
    std::string Refuse00 = "05/30/02";
    bool PlusRCurrent = true;
    bool PlusRwCurrent = false;
    std::string Speeds = R"([{"wrc": 0, "kbps": 3324}])";

    std::uint8_t Structure = 0;     // block byte 2: layers less one in bits 6-5
    std::uint32_t LayerZeroEnd = 0; // block bytes 12-15: the end of layer 0 on a two-layer disc

    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> SetBytes() const {
        std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> bytes{
            {0, {Category}},
            {4, Be32(Start)},
            {8, Be32(Start + Capacity - 1)},
            {17, {ApplicationCode, Indicators}},
            {19, std::vector<std::uint8_t>(Manufacturer.begin(), Manufacturer.end())},
            {27, std::vector<std::uint8_t>(MediaType.begin(), MediaType.end())},
            {30, {Revision}},
            {2, {Structure}},
            {12, Be32(LayerZeroEnd)},
        };
        for (std::size_t n = 0; n < BlockVersions.size(); ++n)
            bytes.push_back({64 + 32 * n, {BlockVersions[n]}});
        return bytes;
    }
    std::vector<std::uint8_t> Block() const { return BlockBytes(SetBytes()); }
    std::string BlockHexText() const { return BlockHex(SetBytes()); }

    std::string Json() const {
        const std::string block = BlockHexText();
        const std::string format11 =
            Refuse11.empty() ? R"({"hex": ")" + block + "\"}" : R"({"sense": ")" + Refuse11 + "\"}";
        const std::string format00 =
            Refuse00.empty() ? R"({"hex": ")" + block + "\"}" : R"({"sense": ")" + Refuse00 + "\"}";
        return std::string(
                   R"({"drive": {"vendor": "ACME", "product": "DVD WRITER", "revision": "1.00", "features": {)") +
               R"("2B": {"current": )" + (PlusRCurrent ? "true" : "false") + R"(, "write": true},)" +
               R"("2A": {"current": )" + (PlusRwCurrent ? "true" : "false") + R"(, "write": true}}},)" +
               R"("disc": {"structures": {"11": )" + format11 + R"(, "00": )" + format00 +
               R"(, "0E": {"sense": "05/24/00"}}}, "performance": )" + Speeds + "}";
    }
};

} // namespace tavrel::test
