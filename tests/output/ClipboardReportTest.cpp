// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard report and its three forms.
#include "output/ClipboardReport.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

const std::string Separator(74, '-');

ResultSheets IdentifiedPlus() {
    ResultSheets sheets;
    sheets.Plus.DiscIdentification = "[DVD+R:ABCDEFGH-X01-003]";
    sheets.Plus.DiscType = "[DVD+R]";
    sheets.PasteLines = {std::string(64, '-'), "DVD Media Type=DVD+R"};
    return sheets;
}

ClipboardReport Build(const ResultSheets& sheets, SheetId active, const OptionState& options) {
    return BuildClipboardReport(ReportInputs{sheets,
                                             active,
                                             options,
                                             {"** INFO : listing", "0000 : 00"},
                                             {"** INFO : speeds"},
                                             sheets.PasteLines,
                                             "https://home.example/",
                                             "site.example"});
}

} // namespace

TEST(ClipboardReport, PlusReportWithoutAttachments) {
    const ResultSheets sheets = IdentifiedPlus();
    const ClipboardReport report = Build(sheets, SheetId::Plus, OptionState{});
    EXPECT_EQ(report.StatusLine, "DVD+R/+RW Medium Information Copied To Clipboard");
    EXPECT_EQ(report.Text,
              Separator + "\r\n" + "Unique Disc Identifier : [DVD+R:ABCDEFGH-X01-003]\r\n" + Separator + "\r\n" +
                  "Disc Type :              [DVD+R]\r\n" + "Manufacturer ID :        [Not Available]\r\n" +
                  "Media Type ID :          [Not Available]\r\n" + "Product Revision :       [Not Available]\r\n" +
                  "Disc Application Code :  [Not Available]\r\n" +
                  "Recording Speeds :       [Disc Speeds Are Regardless Of Drive Capabilities]\r\n" +
                  "Blank Disc Capacity :    [Not Available]\r\n" + Separator + "\r\n" +
                  "[Tavrel - https://home.example/]\r\n" + Separator);
}

TEST(ClipboardReport, MinusReportBeginsWithItsIdentifierLine) {
    ResultSheets sheets;
    sheets.Minus.DiscIdentification = "[DVD-R:MCC 03RG20]";
    const ClipboardReport report = Build(sheets, SheetId::Minus, OptionState{});
    EXPECT_EQ(report.StatusLine, "DVD-R/-RW Medium Information Copied To Clipboard");
    EXPECT_EQ(report.Text.rfind("Unique Disc Identifier : [DVD-R:MCC 03RG20]\r\n" + Separator + "\r\nDisc Type", 0),
              0u);
    EXPECT_EQ(report.Text.find("Media Type ID"), std::string::npos);
}

TEST(ClipboardReport, BdAndCdReportsInTheDvdStyle) {
    ResultSheets sheets;
    sheets.Bd.DiscIdentification = "[BD-R:VERBAT-IMe-000]";
    sheets.Bd.Layers = "[1 Layer]";
    const ClipboardReport bd = Build(sheets, SheetId::Bd, OptionState{});
    EXPECT_EQ(bd.StatusLine, "BD-R/-RE Medium Information Copied To Clipboard");
    EXPECT_EQ(bd.Text,
              Separator + "\r\n" + "Unique Disc Identifier : [BD-R:VERBAT-IMe-000]\r\n" + Separator + "\r\n" +
                  "Disc Type :              [Not Available]\r\n" + "Manufacturer ID :        [Not Available]\r\n" +
                  "Media Type ID :          [Not Available]\r\n" + "Product Revision :       [Not Available]\r\n" +
                  "Recording Layers :       [1 Layer]\r\n" + "Blank Disc Capacity :    [Not Available]\r\n" +
                  "Manufacturer Name :      [Not Available]\r\n" + Separator + "\r\n" +
                  "[Tavrel - https://home.example/]\r\n" + Separator);
    sheets.Cd.DiscIdentification = "[CD-R:97m24s01f-79m59s74f]";
    const ClipboardReport cd = Build(sheets, SheetId::Cd, OptionState{});
    EXPECT_EQ(cd.StatusLine, "CD-R/-RW Medium Information Copied To Clipboard");
    EXPECT_EQ(cd.Text.rfind(Separator + "\r\nUnique Disc Identifier : [CD-R:97m24s01f-79m59s74f]\r\n", 0), 0u);
    for (const char* row : {"Disc Sub-Type :          [Not Available]", "ATIP Lead-In Start :     [Not Available]",
                            "ATIP Lead-Out Start :    [Not Available]", "Recording Dye :          [Not Available]",
                            "Manufacturer Name :      [Not Available]"})
        EXPECT_NE(cd.Text.find(row), std::string::npos) << row;
}

TEST(ClipboardReport, AttachmentsByOption) {
    struct Row {
        const char* name;
        bool media, device, paste, identified;
        std::string tail; // what follows the seven value lines
    };
    const std::string program = Separator + "\r\n[Tavrel - https://home.example/]\r\n" + Separator;
    const std::string pasteSection =
        "\r\n\r\n" + std::string(64, '-') + "\r\nDVD Media Type=DVD+R\r\n" + std::string(64, '-');
    const Row rows[] = {
        {"listing", true, false, false, true, Separator + "\r\n** INFO : listing\r\n0000 : 00\r\n" + program},
        {"capabilities", false, true, false, true, Separator + "\r\n** INFO : speeds\r\n" + program},
        {"listing and paste text refer to the paste section", true, false, true, true,
         Separator + "\r\n** INFO : Refer to 'site.example'-Section Below For 'Media Code'-Block\r\n" + program +
             pasteSection},
        {"paste text alone", false, false, true, true, program + pasteSection},
        {"nothing attached without an identification", true, true, true, false, program},
    };
    for (const Row& row : rows) {
        ResultSheets sheets = row.identified ? IdentifiedPlus() : ResultSheets{};
        if (!row.identified)
            sheets.PasteLines = IdentifiedPlus().PasteLines;
        OptionState options;
        options.AttachMediaBlock = row.media;
        options.AttachDriveCapabilities = row.device;
        options.AttachDunmereFormat = row.paste;
        const std::string text = Build(sheets, SheetId::Plus, options).Text;
        const std::string capacity = "Blank Disc Capacity :    [Not Available]\r\n";
        const std::size_t at = text.find(capacity);
        ASSERT_NE(at, std::string::npos) << row.name;
        EXPECT_EQ(text.substr(at + capacity.size()), row.tail) << row.name;
    }
}

TEST(ClipboardFormats, PlainRtfAndHtml) {
    EXPECT_EQ(FormatClipboardText("a\r\nb", ClipboardForm::PlainText), "\r\na\r\nb\r\n");

    const std::string rtf = FormatClipboardText("C:\\x\r\ny", ClipboardForm::Rtf);
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Courier "
                   "New;}}\\viewkind4\\uc1\\pard\\f0\\fs16\r\n\\par C:\\\\x\r\n\\par y\r\n\\par } ");

    // Braces are escaped; letters beyond ASCII (the drive's and disc's Windows-1252 texts, shown in
    // UTF-8) become Unicode escapes with a fallback.
    EXPECT_NE(FormatClipboardText("{A\xc3\x85\xc2\xb0\xe2\x80\xba}", ClipboardForm::Rtf)
                  .find("\\{A\\u197?\\u176?\\u8250?\\}"),
              std::string::npos);

    const std::string html = FormatClipboardText("a<b>&c   d", ClipboardForm::Html);
    const std::string fragment = "<FONT FACE=\"Courier New\"><BR>a&lt;b&gt;&amp;c&nbsp;&nbsp; d<BR></FONT>";
    EXPECT_NE(html.find("<BODY><!--StartFragment -->" + fragment + "<!--EndFragment -->"), std::string::npos);
    EXPECT_EQ(html.substr(0, 13), "Version:1.0\r\n");
    EXPECT_NE(html.find("StartHTML:000000151\r\n"), std::string::npos);
    EXPECT_NE(html.find("StartFragment:000000198\r\n"), std::string::npos);
    const std::size_t endFragment = 198 + fragment.size();
    char expected[64];
    std::snprintf(expected, sizeof expected, "EndFragment:%09zu\r\n", endFragment);
    EXPECT_NE(html.find(expected), std::string::npos);
    std::snprintf(expected, sizeof expected, "EndHTML:%09zu\r\n", html.size());
    EXPECT_NE(html.find(expected), std::string::npos);
    EXPECT_EQ(html.substr(198, fragment.size()), fragment);
}

TEST(ClipboardFormats, EmptyTextOffsets) {
    const std::string html = FormatClipboardText("", ClipboardForm::Html);
    EXPECT_NE(html.find("EndFragment:000000238\r\n"), std::string::npos); // 198 + 40
    EXPECT_NE(html.find("EndHTML:000000275\r\n"), std::string::npos);     // 198 + 77
    EXPECT_EQ(html.size(), 275u);
    EXPECT_EQ(HtmlDocumentOf(""), html.substr(151));
}
