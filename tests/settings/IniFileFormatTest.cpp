// SPDX-License-Identifier: GPL-3.0-or-later
// QSettings' INI text without Qt: key and value escaping, reading files, writing them in QSettings' order.
// The expected texts are what Qt 6.4.2's QSettings wrote and read for the same names and values.
#include "settings/IniFileFormat.h"
#include "settings/Utf16Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tavrel;

namespace {

std::u16string U16(const std::string& utf8) {
    return Utf16FromUtf8KeepingBom(utf8);
}

// The text QSettings reads as a QString under `key`, "<missing>" when none (no key or another type).
std::string TextOf(const IniEntries& entries, const std::string& key) {
    // Entries are keyed by UTF-16, so the UTF-8 key is converted before the lookup.
    const auto found = entries.find(U16(key));
    if (found == entries.end())
        return "<missing>";
    // ValueAsText gives no text for values of other types. This is how "<not text>" is told apart
    // from "<missing>".
    const std::optional<std::u16string> text = ValueAsText(found->second);
    return text ? Utf8FromUtf16(*text) : "<not text>";
}

} // namespace

// Each row is checked both ways, so escaping round-trips. Latin-1 characters take two hex digits
// (é, U+00E9, becomes %E9). Anything above takes %U with four digits per UTF-16 unit, so € becomes
// %U20AC and an emoji's two surrogates become two %U escapes.
TEST(IniFileFormat, KeysAreEscapedAsQSettingsEscapesThem) {
    struct Row {
        const char* name;
        std::string key;
        std::string escaped;
    };
    const Row rows[] = {
        {"letters, digits, _ - . stay", "Az09_-.", "Az09_-."},
        {"space", "Submitted UDIs", "Submitted%20UDIs"},
        {"slash is a backslash", "a/b", "a\\b"},
        {"specials and Latin-1", "k%=;,\"\\\xC3\xA9", "k%25%3D%3B%2C%22%5C%E9"},
        {"beyond Latin-1: %U per UTF-16 unit", "\xE2\x82\xAC\xF0\x9F\x98\x80", "%U20AC%UD83D%UDE00"},
        {"control bytes", std::string("\x01\x7F", 2), "%01%7F"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EscapedKey(U16(row.key)), row.escaped) << row.name;
        EXPECT_EQ(UnescapedKey(row.escaped), U16(row.key)) << row.name;
    }
}

// Reading is lenient. A malformed escape stays literal text. The hex after % accepts a sign,
// blanks and 0x, but not a minus. Bytes that are not valid UTF-8 become U+FFFD.
TEST(IniFileFormat, KeysAreUnescapedAsQSettingsReadsThem) {
    struct Row {
        const char* name;
        std::string escaped;
        std::string key;
    };
    const Row rows[] = {
        {"raw UTF-8", "raw\xC3\xA9", "raw\xC3\xA9"},
        {"%U", "hi%U00E9", "hi\xC3\xA9"},
        {"lower-case %u is no escape", "%u0041", "%u0041"},
        {"not hex", "%G1", "%G1"},
        {"cut short", "a%4", "a%4"},
        {"alone at the end", "a%", "a%"},
        {"toUShort takes a sign", "%+1", "\x01"},
        {"and blanks", "% 1", "\x01"},
        {"and 0x", "%U0x41", "A"},
        {"but no minus", "%-1", "%-1"},
        {"backslash", "a\\b\\", "a/b/"},
        {"invalid UTF-8", "a\xFF", "a\xEF\xBF\xBD"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8FromUtf16(UnescapedKey(row.escaped)), row.key) << row.name;
}

// Quotes are added only for edge spaces or separators, and inside them quote and backslash are
// escaped. A leading @ is doubled so it cannot read as a type. Control bytes become unpadded
// lower-case \x escapes, and a hex digit following one is escaped too (\x31), so it cannot
// lengthen the escape before it. A NUL forces the @String(...) form.
TEST(IniFileFormat, TextValuesAreEscapedAsQSettingsWritesThem) {
    struct Row {
        const char* name;
        std::string text;
        std::string escaped;
    };
    const Row rows[] = {
        {"plain", "v", "v"},
        {"inner space", "a b", "a b"},
        {"leading space is quoted", " lead", "\" lead\""},
        {"trailing space is quoted", "trail ", "\"trail \""},
        {"separators are quoted", "semi;comma,eq=quote\"back\\", "\"semi;comma,eq=quote\\\"back\\\\\""},
        {"at sign doubled", "@at", "@@at"},
        {"a type's spelling doubled", "@Variant(abc", "@@Variant(abc"},
        {"control bytes, a hex digit after one escaped",
         std::string("x\x01y\x7F\x1F"
                     "1",
                     6),
         "x\\x1y\x7F\\x1f\\x31"},
        {"line breaks and tabs", "nl\nx\ty\r", "nl\\nx\\ty\\r"},
        {"UTF-8 as it is", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"empty", "", ""},
        {"NUL: @String",
         std::string("a\0"
                     "1",
                     3),
         "@String(a\\0\\x31)"},
    };
    // Unescaping the written text must give the original text back.
    for (const Row& row : rows) {
        const IniValue value = TextValue(U16(row.text));
        EXPECT_EQ(EscapedValue(value), row.escaped) << row.name;
        const std::optional<std::u16string> back = ValueAsText(UnescapedValue(row.escaped));
        ASSERT_TRUE(back.has_value()) << row.name;
        EXPECT_EQ(Utf8FromUtf16(*back), row.text) << row.name;
    }
}

// What QSettings 6.4.2 read from these lines (probed with the same file).
TEST(IniFileFormat, FilesAreReadAsQSettingsReadsThem) {
    // One file that mixes typed values, duplicates, comments, continued lines, odd section names
    // and an unterminated quote.
    const std::string file =
        "[GENERAL]\n"
        "str=@String(a\\0b)\n"
        "dup=1\ndup=2\n"
        "rect=@Rect(1 2)\nrect4=@Rect(1 2 3 4)\nsize=@Size(1 2)\npoint=@Point(1 2)\n"
        "at=@x\nat2=@@y\ninv=@Invalid()\nba=@ByteArray(xy)\nvar=@Variant(\\0\\0\\0\\x2)\n"
        "vstr=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x2\\0x)\nvodd=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x3\\0x)\n"
        "dstr=@DateTime(\\0\\0\\0\\n\\0\\0\\0\\0\\x2\\0y)\n"
        "list=a, b\nq=\"a, b\"\n"
        "raw\xC3\xA9=1\nhi%U00E9=2\n"
        "spaced =  both  \n"
        "; a comment\n"
        "commented=v ; the rest\n"
        "joined=a\\\nb\n"
        "[sec]\nx=1\n"
        "[%General]\ny=2\n"
        "[general]\nz=3\n"
        "[Submitted%20UDIs]\n[Submitted%20UDIs]\nd%20e=f\n"
        "unterm=\"abc\nnext=1\n";
    const IniEntries entries = ParseIniText(file);
    struct Row {
        const char* key;
        std::string text;
    };
    // The last duplicate wins. @Rect with two numbers stays text, while the four-number form does
    // not. A quoted list is text but an unquoted one is not. [GENERAL] and [general] both mean the
    // root, [%General] is the group "General", and a repeated section merges. The open quote
    // swallows the rest of the file, so "next" is missing.
    const Row rows[] = {
        {"str", std::string("a\0b", 3)},
        {"dup", "2"},
        {"rect", "@Rect(1 2)"},
        {"rect4", "<not text>"},
        {"size", "<not text>"},
        {"point", "<not text>"},
        {"at", "@x"},
        {"at2", "@y"},
        {"inv", "<not text>"},
        {"ba", "<not text>"},
        {"var", "<not text>"},
        {"vstr", "x"},
        {"vodd", ""},
        {"dstr", "y"},
        {"list", "<not text>"},
        {"q", "a, b"},
        {"raw\xC3\xA9", "1"},
        {"hi\xC3\xA9", "2"},
        {"spaced", "both"},
        {"commented", "v"},
        {"joined", "ab"},
        {"sec/x", "1"},
        {"General/y", "2"},
        {"z", "3"},
        {"Submitted UDIs/d e", "f"},
        {"Submitted UDIs/unterm", "abc\nnext=1\n"},
        {"Submitted UDIs/next", "<missing>"},
        {"; a comment", "<missing>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextOf(entries, row.key), row.text) << row.key;
}

// QSettings rewrites a file sorted: [General] first, sections and keys by UTF-16 code units.
TEST(IniFileFormat, FilesAreWrittenInQSettingsOrder) {
    // The keys go in unsorted, so the order written can only come from WriteIniText.
    IniEntries entries;
    for (const char* key :
         {"zz/b", "zz/a", "q", "c", "General/x", "AAA/z", "B", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"})
        entries[U16(key)] = TextValue(u"1");
    // Root keys come first under [General], sorted by UTF-16 unit. 'B' (0x42) sorts before 'c'
    // (0x63). é (0xE9) sorts before the emoji's first unit 0xD83D, which sorts before U+FF5E, even
    // though the emoji's code point is larger. The group General is written as [%General] but
    // sorts by its plain name, between AAA and zz.
    EXPECT_EQ(WriteIniText(entries), "[General]\n"
                                     "B=1\nc=1\nq=1\n%E9=1\n%UD83D%UDE00=1\n%UFF5E=1\n"
                                     "\n[AAA]\nz=1\n"
                                     "\n[%General]\nx=1\n"
                                     "\n[zz]\na=1\nb=1\n");
    // With no entries, not even a [General] header is written.
    EXPECT_EQ(WriteIniText({}), "");
}

TEST(IniFileFormat, KeysAreNormalisedAsQSettingsNormalisesThem) {
    // Leading, trailing and repeated slashes are dropped, so a key of slashes alone becomes empty.
    EXPECT_EQ(NormalisedKey(u"/a//b/"), u"a/b");
    EXPECT_EQ(NormalisedKey(u"///"), u"");
    EXPECT_EQ(NormalisedKey(u"a"), u"a");
}

// Outside bytes: nothing crashes or hangs, and what can be read is read.
TEST(IniFileFormat, HostileTextsAreReadSafely) {
    struct Row {
        const char* name;
        std::string file;
        const char* key;
        std::string text;
        const char* keyAfterRewrite = nullptr; // QSettings writes "/a" as "a" of [General]
    };
    // Builds a 1<<20 = 1,048,576-byte value, which shows lines have no length cap.
    const std::string longLine = "k=" + std::string(1 << 20, 'x');
    // Hex escapes keep the low 16 bits, so 0x10041 becomes 0x0041, which is 'A'. Octal 0777777 is
    // 0x3FFFF and becomes U+FFFF, and the '8' after it is no octal digit, so it stays literal. The
    // lone surrogate shows as "?" through Utf8FromUtf16. In "a====" only the first '=' separates.
    const Row rows[] = {
        {"NUL bytes", std::string("a=1\0\nb=2\n", 9), "b", "2"},
        {"NUL inside a value", std::string("a=x\0y\n", 6), "a", std::string("x\0y", 3)},
        {"invalid UTF-8 value, a cut sequence dropped", "a=\xFF\xC3\n", "a", "\xEF\xBF\xBD"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a=1\n",
         "a", "1"},
        {"CR LF lines", "a=1\r\nb=2\r\n", "b", "2"},
        {"CR only", "a=1\rb=2\r", "b", "2"},
        {"backslash at the end", "a=x\\", "a", "x"},
        {"\\x at the end", "a=x\\x", "a", "x"},
        {"hex escape overflows 16 bits", "a=\\x10041", "a", "A"},
        {"octal escape overflows", "a=\\07777778", "a",
         "\xEF\xBF\xBF"
         "8"},
        {"lone surrogate", "a=\\xd800", "a", "?"},
        {"open section", "[sec\na=1\n", "sec/a", "1"},
        {"empty section", "[]\na=1\n", "/a", "1", "a"},
        {"section only", "[", "a", "<missing>"},
        {"equals only", "=\n", "", ""},
        {"quotes never closed", "a=\"\nb=1", "a", "\nb=1"},
        {"one long line", longLine, "k", std::string(1 << 20, 'x')},
        {"many equals", "a====\n", "a", "==="},
    };
    // Every file is parsed, written back and parsed again. The value must survive the round trip,
    // looked up under keyAfterRewrite where set.
    for (const Row& row : rows) {
        const IniEntries entries = ParseIniText(row.file);
        EXPECT_EQ(TextOf(entries, row.key), row.text) << row.name;
        // What was read is written back and reads the same.
        const IniEntries again = ParseIniText(WriteIniText(entries));
        EXPECT_EQ(TextOf(again, row.keyAfterRewrite ? row.keyAfterRewrite : row.key), TextOf(entries, row.key))
            << row.name;
    }
}

TEST(Utf16Text, ConvertsAsQStringConverts) {
    struct Row {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // QString::fromUtf8 of Qt 6.4.2: one U+FFFD per byte that is not part of a well-formed sequence.
    const Row rows[] = {
        {"ASCII", "ab", u"ab"},
        {"truncated 2-byte",
         "a\xC3"
         "b",
         u"a\uFFFDb"},
        {"truncated 3-byte",
         "a\xE2\x82"
         "b",
         u"a\uFFFD\uFFFDb"},
        {"overlong",
         "a\xC0\x80"
         "b",
         u"a\uFFFD\uFFFDb"},
        {"surrogate",
         "a\xED\xA0\x80"
         "b",
         u"a\uFFFD\uFFFD\uFFFDb"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "a\xF0\x9F\x98", u"a\uFFFD\uFFFD\uFFFD"},
        {"leading byte order mark dropped",
         "\xEF\xBB\xBF"
         "a",
         u"a"},
        {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    // Each byte outside a well-formed sequence gives its own U+FFFD, so a truncated 3-byte
    // sequence gives two.
    for (const Row& row : rows)
        EXPECT_EQ(Utf16FromUtf8(row.utf8), row.utf16) << row.name;
    // An astral character is one surrogate pair in UTF-16 and four bytes in UTF-8.
    EXPECT_EQ(Utf8FromUtf16(u"\U0001F600\u00E9"), "\xF0\x9F\x98\x80\xC3\xA9");
    // Each unpaired surrogate becomes '?'.
    EXPECT_EQ(Utf8FromUtf16(std::u16string{0xD800, 'x', 0xDC00}), "?x?"); // QString::toUtf8
}

// QSettings decodes a value's UTF-8 with one decoder across the pieces between escapes (Qt 6.4.2's
// results for the same lines).
TEST(Utf16Text, DecodesPiecesAsQSettingsDecodesAValue) {
    struct Row {
        const char* name;
        std::string line;
        std::u16string text;
    };
    // A UTF-8 sequence split by an escape is finished by the bytes after it, and the escaped
    // character comes out first. If the next byte cannot continue the sequence, it is lost with it
    // ('b' in the first row). A sequence cut by the end is dropped.
    const Row rows[] = {
        {"cut, not completed: the next byte is lost", "\xC3\\nb", u"\n\uFFFD"},
        {"cut, completed after an escape", "\xC3\\n\xA9", u"\n\u00E9"},
        {"three bytes cut after two", "\xE2\x82\\n\xAC", u"\n\u20AC"},
        {"three bytes cut after one", "\xE2\\n\x82\xAC", u"\n\u20AC"},
        {"four bytes", "\xF0\x9F\\t\x98\x80z", u"\t\U0001F600z"},
        {"cut by a quote", "x\xC3\"y\"", u"x\uFFFD"},
        {"cut at the end: dropped", "\xE2\x82", u""},
        {"cut before a hex escape", "\xC3\\x41", u"A"},
        {"invalid, then cut", "\xFF\xC3", u"\uFFFD"},
    };
    // Each line goes through UnescapedValue as a value and must read back as text.
    for (const Row& row : rows) {
        const std::optional<std::u16string> text = ValueAsText(UnescapedValue(row.line));
        ASSERT_TRUE(text.has_value()) << row.name;
        EXPECT_EQ(*text, row.text) << row.name;
    }
}
