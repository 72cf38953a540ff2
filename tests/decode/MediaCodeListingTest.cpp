// The hex listing, the MEDIA_CODE record lines and the paste text.
#include "support/DecodeRig.h"
#include "support/PlusDisc.h"

using namespace tavrel;
using namespace tavrel::test;

namespace {

// The hex dump lines of the 'Media Code'-block window (the INFO and WARNING lines left out).
std::vector<std::string> DumpLines(const DecodeRig& rig) {
    std::vector<std::string> lines;
    for (const std::string& line : rig.Window(LogWindowId::MediaBlock))
        if (line.rfind("** ", 0) != 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> MediaCodeLines(const DecodeRig& rig) {
    std::vector<std::string> lines;
    for (const std::string& line : rig.Record())
        if (line.rfind("MEDIA_CODE_", 0) == 0 && line.rfind("MEDIA_CODE_COUNT", 0) != 0)
            lines.push_back(line);
    return lines;
}

} // namespace

TEST(MediaCodeListing, LinesByHeaderAndPartialOptions) {
    struct Row {
        const char* name;
        bool discardHeader;
        bool partial;
        std::size_t lines;
        std::size_t lastLineBytes;
        const char* headerInfo;
    };
    const Row rows[] = {
        {"header discarded, full read", true, false, 16, 16,
         "** INFO : 4-Byte Header Preceding 'Media Code'-Block Discarded"},
        {"header listed, full read", false, false, 17, 4,
         "** INFO : 4-Byte Header Preceding 'Media Code'-Block Present But Cleared"},
        {"header discarded, partial read", true, true, 7, 8, nullptr},
        {"header listed, partial read", false, true, 7, 12, nullptr},
    };
    for (const Row& row : rows) {
        PlusDisc disc;
        DecodeRig rig(ProfileFromJson(disc.Json()));
        rig.Options.DiscardHeader = row.discardHeader;
        rig.Options.ReduceTransferLength = row.partial;
        rig.DecodePlus();
        const auto dump = DumpLines(rig);
        ASSERT_EQ(dump.size(), row.lines) << row.name;
        // Bytes past the end leave three blanks per slot: count the filled slots of the last line.
        const std::string& last = dump.back();
        std::size_t filled = 0;
        for (std::size_t slot = 0; slot < 16; ++slot)
            filled += last[7 + 3 * slot + (slot >= 8 ? 1 : 0)] != ' ' ? 1 : 0;
        EXPECT_EQ(filled, row.lastLineBytes) << row.name;
        if (!row.discardHeader) {
            EXPECT_EQ(dump.front().substr(0, 18), "0000 : 00 00 00 00") << row.name;
        }
        if (row.headerInfo) {
            EXPECT_EQ(rig.Window(LogWindowId::MediaBlock).at(1), row.headerInfo) << row.name;
        }
        // The record always carries the 256 block bytes, header left out.
        const auto record = MediaCodeLines(rig);
        ASSERT_EQ(record.size(), 16u) << row.name;
        EXPECT_EQ(record.front().substr(0, 21), "MEDIA_CODE_01=0000 : ") << row.name;
        EXPECT_EQ(record.back().substr(0, 21), "MEDIA_CODE_16=00f0 : ") << row.name;
        EXPECT_EQ(!rig.RecordFrom("APPLICATION_REDUCED_MEDIA_CODE_BLOCK").empty(), row.partial) << row.name;
    }
}

TEST(MediaCodeListing, RecordLineMatchesTheListingExample) {
    // Block bytes 16-31 of a DVD+R with indicators 01h, manufacturer ABCDEFGH, media type X01, revision 3.
    PlusDisc disc;
    disc.Indicators = 0x01;
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus();
    EXPECT_EQ(MediaCodeLines(rig).at(1),
              "MEDIA_CODE_02=0010 : 00 00 01 41 42 43 44 45  46 47 48 58 30 31 03 00   ...ABCDEFGHX01..");
    const auto record = rig.Record();
    const auto count = std::find(record.begin(), record.end(), "MEDIA_CODE_COUNT=16");
    ASSERT_NE(count, record.end());
    EXPECT_EQ(*(count - 1), "RETRIEVAL_METHOD=ADIP_0x11_M1");
}

TEST(MediaCodeListing, PercentInTheBlockStaysLiteral) {
    PlusDisc disc;
    disc.Manufacturer = "%s%n%x%%";
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus();
    EXPECT_EQ(MediaCodeLines(rig).at(1).substr(14 + 58 + 3, 8), "%s%n%x%%");
    EXPECT_EQ(rig.Sheets.Plus.Manufacturer, "[%s%n%x%%]");
    EXPECT_EQ(rig.RecordFrom("MANUFACTURER_ID").at(0), "MANUFACTURER_ID=%s%n%x%%");
}

TEST(MediaCodeListing, PasteTextOfADvdPlusR) {
    PlusDisc disc;
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus();
    const std::vector<std::string> expected = {
        std::string(64, '-'),
        "** INFO : Data Below Is Formatted For " + rig.MediaSiteHost + "/DVDmedia",
        "** INFO : 4-Byte Header Present But Has Been Cleared To Zero",
        "** INFO : Format 11h - ADIP Information",
        std::string(64, '-'),
        "Complete DVD Media Code = ",
        "00 00 00 00 a1 00 00 00 00 03 00 00 00 26 05 3f .............&.?",
        "00 00 00 00 00 00 00 41 42 43 44 45 46 47 48 58 .......ABCDEFGHX",
        "30 31 03 00 00 00 00 00 00 00 00 00 00 00 00 00 01..............",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ................",
        std::string(64, '-'),
        "DVD Media Type=DVD+R",
        "DVD Media Code=ABCDEFGHX01",
    };
    EXPECT_EQ(rig.Sheets.PasteLines, expected);
}
