// SPDX-License-Identifier: GPL-3.0-or-later
// Escaping and conversion of outside texts on the pages.
#include "server/core/HtmlPages.h"
#include "server/core/JsonPages.h"
#include "support/HostileTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tavrel::server;

TEST(Pages, HtmlTextEscapesMarkupQuotesAndControlBytes) {
    EXPECT_EQ(HtmlText("<a href=\"x\" onclick='y'>&amp;</a>"),
              "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    EXPECT_EQ(HtmlText(std::string("a\0b\x1B\x7F", 5)), "a.b..");
    EXPECT_EQ(HtmlText("\xE9\x80"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(Pages, DiscListLinksEachDiscByItsEncodedIdentifier) {
    DiscSummary disc;
    disc.udi = "A&B \"x\"";
    disc.submissions = 2;
    const std::string page = DiscListPage({disc});
    EXPECT_NE(page.find("<a href=\"scriptname.php?UDI=A%26B+%22x%22\">A&amp;B &quot;x&quot;</a>"), std::string::npos);
}

TEST(Pages, JsonIsValidUtf8WithEveryByte) {
    SubmissionView view;
    for (int byte = 0; byte < 256; ++byte)
        view.remark1 += static_cast<char>(byte);
    const auto json = nlohmann::json::parse(DiscJson("\xFF", {view}));
    EXPECT_EQ(json["udi"], "\xC3\xBF");
    EXPECT_EQ(json["submissions"][0]["remarks"][1], "");
}

// The maker's name beside the ID comes from the shipped maker table (resources/maker-ids.tsv), the
// family from the disc type; an unknown ID or family gets none.
TEST(Pages, DiscListNamesTheMakerBesideTheId) {
    struct Case {
        const char* DiscType;
        const char* Id;
        const char* Name; // null: none
    };
    const Case cases[] = {
        {"DVD+R", "RICOHJPN", "Ricoh Company, Ltd."},
        {"DVD-R", "MCC 03RG20", "Mitsubishi Chemical Corporation"},
        {"BD-R", "VERBAT", "Mitsubishi Chemical Media Co., Ltd."},
        {"CD-R", "97:24:01", "Taiyo Yuden Co., Ltd."},
        {"CD-RW", "97m34s23f", "Mitsubishi Chemical Corporation"},
        {"DVD+R", "NO_ID_PRESENT", nullptr},
        {"DVD-R", "RICOHJPN", nullptr}, // the family's rows only
        {"HD DVD-R", "RICOHJPN", nullptr},
    };
    for (const Case& c : cases) {
        DiscSummary disc;
        disc.udi = "X";
        disc.discType = c.DiscType;
        disc.manufacturerId = c.Id;
        const std::string page = DiscListPage({disc});
        const auto json = nlohmann::json::parse(DiscListJson({disc}));
        if (c.Name) {
            EXPECT_NE(page.find(std::string("<span class=\"maker\">(") + c.Name + ")</span>"), std::string::npos)
                << c.DiscType << " " << c.Id;
            EXPECT_EQ(json["discs"][0]["manufacturer_name"], c.Name);
        } else {
            EXPECT_EQ(page.find("class=\"maker\""), std::string::npos) << c.DiscType << " " << c.Id;
            EXPECT_TRUE(json["discs"][0]["manufacturer_name"].is_null());
        }
    }
    EXPECT_EQ(HtmlUtf8Text("<b>\xC3\xA9 & \x1B"), "&lt;b&gt;\xC3\xA9 &amp; .");
}

// Disc texts read as the program shows them: the same bytes give the same text in the window, the
// report, the terminal, the JSON and on these pages.
TEST(Pages, DiscTextsShownAsTheProgramShowsThem) {
    for (const tavrel::test::HostileText& row : tavrel::test::HostileTexts()) {
        const std::string bytes = row.Bytes.substr(0, row.Bytes.find('\0'));
        DiscSummary disc;
        disc.udi = bytes;
        disc.manufacturerId = bytes;
        disc.submissions = 1;
        const auto list = nlohmann::json::parse(DiscListJson({disc}))["discs"];
        EXPECT_EQ(list[0]["udi"], row.Shown) << row.Name;
        EXPECT_EQ(list[0]["manufacturer_id"], row.Shown) << row.Name;
        EXPECT_NE(DiscListPage({disc}).find(">" + HtmlText(bytes) + "<"), std::string::npos) << row.Name;
        EXPECT_EQ(HtmlText(bytes).find_first_of(std::string("\0\x1b\x7f", 3)), std::string::npos) << row.Name;
        const auto page = nlohmann::json::parse(DiscJson(bytes, {}));
        EXPECT_EQ(page["udi"], row.Shown) << row.Name;
    }
}
