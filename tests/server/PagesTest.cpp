// Escaping and conversion of outside texts on the pages.
#include "server/core/HtmlPages.h"
#include "server/core/JsonPages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tavrel::server;

TEST(Pages, HtmlTextEscapesMarkupQuotesAndControlBytes) {
    EXPECT_EQ(HtmlText("<a href=\"x\" onclick='y'>&amp;</a>"),
              "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    EXPECT_EQ(HtmlText(std::string("a\0b\x1B\x7F", 5)), "a&#xFFFD;b&#xFFFD;&#xFFFD;");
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
