#pragma once
// A DVD+R writer and disc whose INQUIRY texts (vendor, product, revision) and disc IDs (manufacturer,
// media type) all carry one pattern of the hostile text table.
#include "support/HostileTexts.h"
#include "support/PlusDisc.h"

namespace tavrel::test {

// What the revision and media type hold: the pattern when it fits their 4 and 3 bytes, else a plain text.
struct HostileProfile {
    std::string Json;
    std::string RevisionRecord, RevisionShown;
    std::string MediaTypeRecord, MediaTypeShown;
};

inline HostileProfile HostileProfileOf(const HostileText& row) {
    HostileProfile profile;
    const bool revisionFits = row.Bytes.size() <= 4;
    const bool typeFits = row.Bytes.size() <= 3;
    profile.RevisionRecord = revisionFits ? row.Record : "1.00";
    profile.RevisionShown = revisionFits ? row.Shown : "1.00";
    profile.MediaTypeRecord = typeFits ? row.Record : "X01";
    profile.MediaTypeShown = typeFits ? row.Shown : "X01";

    // Standard INQUIRY: peripheral type 5, vendor at 8 (8 bytes), product at 16 (16), revision at 32 (4).
    auto padded = [](const std::string& text, std::size_t size) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(size, ' ');
        return bytes;
    };
    std::vector<std::uint8_t> revision(4, 0);
    const std::string revisionBytes = revisionFits ? row.Bytes : "1.00";
    std::copy(revisionBytes.begin(), revisionBytes.end(), revision.begin());
    std::vector<std::uint8_t> inquiry = BlockBytes(
        {{0, {0x05, 0x80, 0x00, 0x32, 51}}, {8, padded(row.Bytes, 8)}, {16, padded(row.Bytes, 16)}, {32, revision}});
    inquiry.resize(56);
    std::string hex;
    char text[4];
    for (std::uint8_t byte : inquiry) {
        std::snprintf(text, sizeof text, "%02X ", byte);
        hex += text;
    }

    PlusDisc disc;
    disc.Manufacturer = row.Bytes;
    if (typeFits)
        disc.MediaType = row.Bytes;
    disc.Speeds = R"([{"wrc": 0, "kbps": 3324}], "raw": {"12": {"hex": ")" + hex + R"("}})";
    profile.Json = disc.Json();
    return profile;
}

} // namespace tavrel::test
