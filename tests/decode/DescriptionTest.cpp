// SPDX-License-Identifier: GPL-3.0-or-later
// The describe step: block bytes to one description, outside texts made safe, and its application.
#include "support/DecodeRig.h"
#include "support/HostileTexts.h"
#include "support/MinusDisc.h"
#include "support/PlusDisc.h"

#include "decode/AdipBlock.h"
#include "decode/AdipDescription.h"
#include "decode/PrerecordedDescription.h"

using namespace tavrel;
using namespace tavrel::test;

namespace {

std::string RecordValue(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "<no line>";
}

// Every text of a description: the shown ones (fields, messages, paste lines) and the record lines.
void ExpectShownTextsSafe(const DiscDescription& described, const char* name) {
    for (const DescribedField& field : described.Fields)
        EXPECT_FALSE(HasControlOrBadUtf8(field.Value)) << name << ": " << field.Field->Key;
    for (const DescriptionMessage& message : described.Messages)
        EXPECT_FALSE(HasControlOrBadUtf8(message.Text)) << name;
    for (const std::string& line : described.PasteLines)
        EXPECT_FALSE(HasControlOrBadUtf8(line)) << name;
    for (const std::string& line : described.RecordLines)
        EXPECT_FALSE(HasControlByte(line)) << name << ": " << line; // the record keeps bytes 80h-FFh
}

} // namespace

TEST(Description, AdipDiscTextsAreSafeInEveryForm) {
    for (const HostileText& row : HostileTexts()) {
        PlusDisc disc;
        disc.Manufacturer = row.Bytes;
        const bool typeFits = row.Bytes.size() <= AdipLayout::MediaTypeIdSize;
        if (typeFits)
            disc.MediaType = row.Bytes;
        const std::string typeRecord = typeFits ? row.Record : "X01";
        const std::string typeShown = typeFits ? row.Shown : "X01";
        const std::vector<std::uint8_t> block = disc.Block();
        const DiscDescription described = DescribeAdipBlock(block, ParseAdipBlock(block).Capacity());
        ASSERT_TRUE(described.Identified) << row.Name;
        EXPECT_EQ(described.Value(Field::Manufacturer), "[" + row.Shown + "]") << row.Name;
        EXPECT_EQ(described.Value(Field::MediaType), "[" + typeShown + "]") << row.Name;
        EXPECT_EQ(described.Value(Field::DiscIdentification), "[DVD+R:" + row.Shown + "-" + typeShown + "-003]")
            << row.Name;
        EXPECT_EQ(RecordValue(described.RecordLines, "MANUFACTURER_ID"), row.Record) << row.Name;
        EXPECT_EQ(RecordValue(described.RecordLines, "MEDIA_TYPE_ID"), typeRecord) << row.Name;
        EXPECT_EQ(RecordValue(described.RecordLines, "UNIQUE_DISC_ID"),
                  "DVD+R:" + row.Record + "-" + typeRecord + "-003")
            << row.Name;
        ExpectShownTextsSafe(described, row.Name);
    }
}

TEST(Description, PrerecordedDiscTextsAreSafeInEveryForm) {
    for (const HostileText& row : HostileTexts()) {
        MinusDisc disc;
        disc.Part1 = row.Bytes;
        disc.Part2 = "";
        const DiscDescription described = DescribePrerecordedBlock(disc.Block());
        EXPECT_EQ(described.Value(Field::Manufacturer), "[" + row.Shown + "]") << row.Name;
        EXPECT_EQ(described.Value(Field::DiscIdentification), "[DVD-R:" + row.Shown + "]") << row.Name;
        EXPECT_EQ(RecordValue(described.RecordLines, "MANUFACTURER_ID"), row.Record) << row.Name;
        EXPECT_EQ(RecordValue(described.RecordLines, "UNIQUE_DISC_ID"), "DVD-R:" + row.Record) << row.Name;
        ExpectShownTextsSafe(described, row.Name);
    }
}

TEST(Description, DecodedDiscTextsReachNoWindowOrRecordLineAsControls) {
    const std::size_t plainLines = [] {
        DecodeRig rig(ProfileFromJson(PlusDisc{}.Json()));
        rig.DecodePlus();
        return rig.Record().size();
    }();
    for (const HostileText& row : HostileTexts()) {
        PlusDisc disc;
        disc.Manufacturer = row.Bytes;
        DecodeRig rig(ProfileFromJson(disc.Json()));
        ASSERT_TRUE(rig.DecodePlus()) << row.Name;
        EXPECT_EQ(rig.Record().size(), plainLines) << row.Name; // no line forged
        EXPECT_EQ(rig.RecordFrom("MANUFACTURER_ID").at(0), "MANUFACTURER_ID=" + row.Record) << row.Name;
        for (const std::string& line : rig.Record())
            EXPECT_FALSE(HasControlByte(line)) << row.Name << ": " << line;
        for (LogWindowId window : {LogWindowId::Status, LogWindowId::Device, LogWindowId::MediaBlock,
                                   LogWindowId::Debug, LogWindowId::ExecLog})
            for (const std::string& line : rig.Window(window))
                EXPECT_FALSE(HasControlOrBadUtf8(line)) << row.Name << ": " << line;
        for (const SheetRow& field : rig.Sheets.FieldRows(SheetId::Plus))
            EXPECT_FALSE(HasControlOrBadUtf8(*field.Value)) << row.Name;
        EXPECT_EQ(rig.Sheets.Plus.Manufacturer, "[" + row.Shown + "]") << row.Name;
        EXPECT_EQ(rig.DiscLabel, rig.Sheets.Plus.DiscIdentification) << row.Name;
        EXPECT_EQ(rig.Window(LogWindowId::Device).at(2), "** INFO : " + rig.Sheets.Plus.DiscIdentification) << row.Name;
    }
}

TEST(Description, ApplyingShowsFieldsRecordMessagesAndPasteLines) {
    DecodeRig rig(ProfileFromJson(PlusDisc{}.Json()));
    DiscDescription described;
    described.Identified = true;
    described.Sheet = SheetId::Minus;
    described.SetField(Field::DiscIdentification, "[DVD-R:X]");
    described.SetField(Field::Manufacturer, "[X]");
    described.AddRecordLine("DISC_REC_SPEED_%02d=1", 1);
    described.SpeedLines = 1;
    described.AddStatus("status %d", 1);
    described.AddDebug("debug");
    described.AddMediaBlockTop("top");
    described.AddPasteText("one\r\ntwo");
    rig.Log.PrintMediaBlock("listing");
    DecodeContext context = rig.Context(DiscKindMinus);
    ApplyDescription(context, described);
    EXPECT_EQ(rig.Sheets.Minus.Manufacturer, "[X]");
    EXPECT_EQ(rig.Sheets.Minus.DiscIdentification, "[DVD-R:X]");
    EXPECT_EQ(rig.Sheets.Plus.Manufacturer, NotAvailable);
    EXPECT_EQ(rig.DiscLabel, "[DVD-R:X]");
    EXPECT_EQ(rig.Record(), (std::vector<std::string>{"DISC_REC_SPEED_01=1"}));
    EXPECT_EQ(rig.Listing.RecordIndex, 2);
    EXPECT_EQ(rig.Status(), (std::vector<std::string>{"status 1"}));
    EXPECT_EQ(rig.Window(LogWindowId::Debug).back(), "debug");
    EXPECT_EQ(rig.Window(LogWindowId::MediaBlock), (std::vector<std::string>{"top", "listing"}));
    EXPECT_EQ(rig.Sheets.PasteLines, (std::vector<std::string>{"one", "two"}));

    // A refused block shows its messages and nothing else.
    DecodeRig refusedRig(ProfileFromJson(PlusDisc{}.Json()));
    std::vector<std::uint8_t> block(256, 0);
    block[0] = 0x11; // DVD-RAM
    const DiscDescription refused = DescribeAdipBlock(block, 0);
    EXPECT_FALSE(refused.Identified);
    EXPECT_EQ(refused.Texts(DescriptionMessage::Target::Status),
              (std::vector<std::string>{"Unsupported Disc : A DVD+R Or DVD+RW Disc Is Required."}));
    DecodeContext refusedContext = refusedRig.Context(DiscKindPlus);
    ApplyDescription(refusedContext, refused);
    EXPECT_TRUE(refusedRig.Record().empty());
    EXPECT_EQ(refusedRig.Sheets.Plus.DiscIdentification, NotAvailable);
    EXPECT_EQ(refusedRig.DiscLabel, NotAvailable);
    EXPECT_TRUE(refusedRig.Sheets.PasteLines.empty());
}

TEST(Description, FieldKeysAreStableAndUnique) {
    ResultSheets sheets;
    std::vector<std::string> keys;
    for (const SheetRow& row : sheets.FieldRows(SheetId::Plus))
        keys.push_back(row.Field->Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"unique_disc_id", "disc_type", "manufacturer_id", "media_type_id",
                                              "product_revision", "disc_application_code", "recording_speeds",
                                              "blank_disc_capacity"}));
    EXPECT_EQ(sheets.Value(SheetId::Minus, Field::MediaType), nullptr);
    EXPECT_EQ(sheets.Value(SheetId::Minus, Field::Manufacturer), &sheets.Minus.Manufacturer);
}

// The maker's name comes from the shipped maker table (resources/maker-ids.tsv); it reaches the sheets
// beside the ID and nothing of the record, the paste text or the messages.
TEST(Description, NamesTheMakerOfAKnownIdAndNoneOfAnUnknownOne) {
    struct Case {
        const char* Name;
        std::string Plus;  // ADIP manufacturer ID ("" for a DVD-R case)
        std::string Part1; // DVD-R fields 3 and 4
        std::string Part2;
        std::optional<std::string> Company;
    };
    const Case cases[] = {
        {"plus_known", "RICOHJPN", "", "", "Ricoh Company, Ltd."},
        {"plus_short_id", "MCC", "", "", "Mitsubishi Chemical Corporation"},
        {"plus_unknown", "ABCDEFGH", "", "", std::nullopt},
        {"minus_first_word", "", "MCC 03", "RG20", "Mitsubishi Chemical Corporation"},
        {"minus_prefix", "", "TYG03", "", "Taiyo Yuden Co., Ltd."},
        {"minus_unknown", "", "ABCDEF", "01", std::nullopt},
        {"minus_no_id", "", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        DiscDescription described;
        if (!c.Plus.empty()) {
            PlusDisc disc;
            disc.Manufacturer = c.Plus;
            const std::vector<std::uint8_t> block = disc.Block();
            described = DescribeAdipBlock(block, ParseAdipBlock(block).Capacity());
        } else {
            MinusDisc disc;
            disc.Part1 = c.Part1;
            disc.Part2 = c.Part2;
            described = DescribePrerecordedBlock(disc.Block());
        }
        ASSERT_TRUE(described.Identified) << c.Name;
        EXPECT_EQ(described.ManufacturerName, c.Company) << c.Name;
        if (c.Company) {
            for (const std::string& line : described.RecordLines)
                EXPECT_EQ(line.find(*c.Company), std::string::npos) << c.Name << ": " << line;
            for (const std::string& line : described.PasteLines)
                EXPECT_EQ(line.find(*c.Company), std::string::npos) << c.Name << ": " << line;
        }
    }
}

TEST(Description, ApplyingSetsTheMakerNameOnlyForAnIdentifiedDisc) {
    DecodeRig rig(ProfileFromJson(PlusDisc{}.Json()));
    DiscDescription described;
    described.Identified = true;
    described.ManufacturerName = "Ricoh Company, Ltd.";
    DecodeContext context = rig.Context(DiscKindPlus);
    ApplyDescription(context, described);
    EXPECT_EQ(rig.Sheets.ManufacturerName, "Ricoh Company, Ltd.");
    rig.Sheets.Reset();
    EXPECT_EQ(rig.Sheets.ManufacturerName, std::nullopt);

    described.Identified = false;
    ApplyDescription(context, described);
    EXPECT_EQ(rig.Sheets.ManufacturerName, std::nullopt);
}
