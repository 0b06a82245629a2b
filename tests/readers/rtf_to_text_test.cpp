/*
 * Feeds short RTF strings to RtfToText and compares the complete output byte for byte. Most tests
 * hand a table of rows to one helper, which runs the reader on each row and names it when it
 * fails. Expected texts are in Windows-1252, where a character without a byte of its own becomes
 * "?" and a paragraph break is CR LF. The tests share no state and can run in any order; the
 * groups go from recognising RTF through its syntax, destinations and encodings to tables and
 * hidden text.
 */
#include "readers/rtf_to_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace veltrana {
namespace {

using namespace std::string_literals;

// A row of a table: the label for failure messages, the input, and the whole text it must give.
struct TCase {
    const char* name;
    // A std::string rather than a pointer, so that inputs written with the s suffix keep their NUL
    // bytes; a conversion from a plain literal would end at the first one.
    std::string rtf;
    std::string expected;
};

// A failing row is recorded and the next ones still run, so one run shows all the broken rules of
// a table.
void ExpectCases(const std::vector<TCase>& cases) {
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RtfToText(row.rtf), row.expected);
    }
}

// Recognition depends on the exact lower-case opening at the first byte: "{\rtf" is enough without
// a version digit, while a leading space or capitals rule it out.
TEST(RtfToText, RecognisesRtfByItsOpening) {
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(LooksLikeRtf("{\\rtf"));
    EXPECT_FALSE(LooksLikeRtf(""));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(LooksLikeRtf("{\\RTF1 x}"));
    EXPECT_FALSE(LooksLikeRtf("Plain text that mentions {\\rtf1 later"));
    // Input without the opening gives no text; it isn't passed through as it stands.
    EXPECT_EQ(RtfToText("Plain text"), "");
}

// Reading ends where the root group closes, whatever follows. Input that breaks off earlier keeps
// the text read so far, and an unfinished control word or \'h adds nothing to it.
TEST(RtfToText, ReadsTheRootGroupOnly) {
    ExpectCases({
        {"text after the root group", "{\\rtf1 Hello}World", "Hello"},
        {"NUL after the root group", "{\\rtf1 A\\par}\r\n\0"s, "A\r\n"},
        {"stray closing brace and more data", "{\\rtf1 A}}{\\rtf1 B}", "A"},
        {"no line break is added at the end", "{\\rtf1 Last line}", "Last line"},
        {"truncated inside a group", "{\\rtf1 {\\b Bold", "Bold"},
        {"truncated inside a control word", "{\\rtf1 Hi\\pa", "Hi"},
        {"truncated after a backslash", "{\\rtf1 Hi\\", "Hi"},
        {"truncated inside \\'hh", "{\\rtf1 Hi\\'e", "Hi"},
        {"empty document", "{\\rtf1}", ""},
    });
}

// Only a space is swallowed as the delimiter of a control word, and just one: "\b  two" keeps the
// second space, "\b0;x" keeps the semicolon. The clamped \bin still covers the rest of the input,
// so the "b" behind it is lost as data.
TEST(RtfToText, ControlWordsAndSymbols) {
    ExpectCases({
        {"one space after a control word is eaten", "{\\rtf1 \\b  two}", " two"},
        {"another delimiter is kept", "{\\rtf1 \\b0;x}", ";x"},
        {"a digit run is the parameter", "{\\rtf1 \\fs24 x}", "x"},
        {"a negative parameter", "{\\rtf1 \\li-360 x}", "x"},
        {"a minus without digits is text", "{\\rtf1 \\b-x}", "-x"},
        {"a long unknown control word", "{\\rtf1 a\\parxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx b}", "ab"},
        {"a huge parameter is clamped", "{\\rtf1 a\\bin99999999999999999999 b}", "a"},
        {"escaped backslash and braces", "{\\rtf1 a\\\\b\\{c\\}d}", "a\\b{c}d"},
        {"non-breaking space", "{\\rtf1 a\\~b}",
         "a\xA0"
         "b"},
        {"optional hyphen", "{\\rtf1 hy\\-phen}", "hyphen"},
        {"non-breaking hyphen", "{\\rtf1 non\\_breaking}", "non-breaking"},
        {"backslash before CR or LF is a paragraph", "{\\rtf1 A\\\r\nB\\\nC\\\rD}", "A\r\nB\r\nC\r\nD"},
        {"raw CR and LF are ignored", "{\\rtf1 BER\\'dc\r\nCKSICHT\nIGUNG\r}",
         "BER\xDC"
         "CKSICHTIGUNG"},
        {"control bytes are dropped, TAB is text",
         "{\\rtf1 a\x01"
         "b\0c\td\x1F}"s,
         "abc\td"},
        {"symbols without a visible form", "{\\rtf1 a\\|b\\:c\\ d}", "abcd"},
        {"\\' without hex digits", "{\\rtf1 a\\'zzb}", "azzb"},
        {"\\'hh in upper and lower case", "{\\rtf1 \\'E9\\'e9}", "\xE9\xE9"},
    });
}

// The dashes, quotes and bullet come out as their Windows-1252 bytes, for example \emdash as 0x97,
// while \enspace and \emspace become plain spaces. The bar after \bullet ends the word and stays
// as text.
TEST(RtfToText, SpecialCharacters) {
    ExpectCases({
        {"dashes, quotes and bullet", "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet|}",
         "\x97\x96\x91\x92\x93\x94\x95|"},
        {"tab and spaces", "{\\rtf1 a\\tab b\\enspace c\\emspace d}", "a\tb c d"},
    });
}

TEST(RtfToText, GroupsSaveAndRestoreState) {
    ExpectCases({
        {"hidden text ends with its group", "{\\rtf1 a{\\v hidden}b}", "ab"},
        {"\\uc ends with its group", "{\\rtf1 {\\uc2\\u8364 xx}\\u8364 yz}", "\x80\x80z"},
        {"font ends with its group",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Cyr;}}\\f0 {\\f1 \\'e0}\\'e0}", "?\xE0"},
        {"skipping ends with its group", "{\\rtf1 {\\*\\unknown secret {nested}}shown}", "shown"},
    });
}

TEST(RtfToText, DropsTextNestedPastTheDepthCap) {
    // Wraps the inner text in the given number of extra groups. The "b" behind the closing braces
    // shows whether they were paired up correctly: a miscount would end the root group early or
    // leave the wrong state in force.
    auto nested = [](size_t depth, const std::string& inner) {
        return "{\\rtf1 a" + std::string(depth, '{') + inner + std::string(depth, '}') + "b}";
    };
    // Groups nested 14 and 500 deep must still give their text, so the cap has to lie above 500
    // and below the 5000 used further down.
    EXPECT_EQ(RtfToText(nested(14, "deep")), "adeepb");
    EXPECT_EQ(RtfToText(nested(500, "deep")), "adeepb");
    // Past the cap the text goes, but the braces still pair up and the state
    // of the shallower groups comes back.
    EXPECT_EQ(RtfToText(nested(5000, "deep\\v")), "ab");
    // The \v0 sits past the cap, inside a hidden group. It must not make the "a" and "b" around it
    // visible, and the hiding must end with its own group, which leaves just the "c".
    EXPECT_EQ(RtfToText("{\\rtf1 {\\v" + nested(5000, "x\\v0") + "}c}"), "c");
}

// Destinations whose content is no body text disappear together with their inner groups and
// paragraph marks, and the text on both sides joins up.
TEST(RtfToText, SkipsDestinations) {
    const char* words[] = {
        "fonttbl",           "colortbl",  "stylesheet", "info",         "pict",       "object",   "shppict",
        "nonshppict",        "shprslt",   "header",     "headerl",      "headerr",    "headerf",  "footer",
        "footerl",           "footerr",   "footerf",    "footnote",     "annotation", "fldinst",  "listtable",
        "listoverridetable", "revtbl",    "rsidtbl",    "nonesttables", "xe",         "tc",       "bkmkstart",
        "bkmkend",           "themedata", "datastore",  "latentstyles", "generator",  "listtext", "pntext",
    };
    // None of these words carries a \* here, so the reader has to know them by name; an unknown
    // word without \* is read as text, as a row below shows.
    for (const char* word : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(RtfToText(std::string("{\\rtf1 A{\\") + word + " secret {\\b words}\\par}B}"), "AB");
    }
    // In the last row each \nestcell adds a TAB and \nestrow turns the last one into a line break,
    // although it stands in a group whose "props" is dropped. The \par under \nonesttables is
    // skipped, or the row would end twice.
    ExpectCases({
        {"an unknown \\* destination", "{\\rtf1 A{\\*\\whatever secret\\par}B}", "AB"},
        {"a \\* destination deeper in a group", "{\\rtf1 A{\\b {\\*\\whatever secret}C}B}", "ACB"},
        {"an unknown destination without \\* is read", "{\\rtf1 A{\\whatever shown}B}", "AshownB"},
        {"font table without inner groups", "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\\f0 Text}",
         "Text"},
        {"\\upr gives its \\ud part", "{\\rtf1 {\\upr{ANSI form}{\\*\\ud{Unicode form}}}!}", "Unicode form!"},
        {"\\ud alone is read", "{\\rtf1 {\\*\\ud shown}}", "shown"},
        {"\\upr inside a skipped group stays skipped", "{\\rtf1 {\\info{\\upr{a}{\\*\\ud{b}}}}c}", "c"},
        {"nested table rows end inside \\nesttableprops",
         "{\\rtf1 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx100 props\\nestrow}"
         "{\\nonesttables\\par}c\\cell\\row}",
         "a\tb\r\nc\r\n"},
    });
}

// Just the \fldrslt part is text. A field inside an instruction goes with it, including its own
// result "1", while a field inside a result is read by the same rule and gives "today".
TEST(RtfToText, Fields) {
    ExpectCases({
        {"the result without the instruction",
         "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x.example\"}{\\fldrslt here}} now}", "see here now"},
        {"an instruction without \\*", "{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 7}}}", "7"},
        {"fields nest in results and instructions",
         "{\\rtf1 {\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} = 1 \"yes\"}"
         "{\\fldrslt {\\field{\\*\\fldinst DATE}{\\fldrslt today}} and more}}}",
         "today and more"},
    });
}

// The length counts bytes after the delimiting space, and those bytes aren't parsed. In the first
// row the six bytes "}}{{\x" are passed over, the next brace closes the picture, and "b" is text
// again. Counting their braces would unbalance the groups.
TEST(RtfToText, SkipsBinaryData) {
    ExpectCases({
        {"braces and backslashes in the data", "{\\rtf1 a{\\pict\\bin6 }}{{\\x}b}", "ab"},
        {"data in the body", "{\\rtf1 a\\bin3 xyzb}", "ab"},
        {"NUL bytes in the data", "{\\rtf1 a{\\*\\blip\\bin4 \0}\0{}b}"s, "ab"},
        {"no length means no data", "{\\rtf1 a\\bin b}", "ab"},
        {"a negative length means no data", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"a length past the end stops there", "{\\rtf1 a\\bin1000 bc}", "a"},
    });
}

// A byte is decoded by the current font's code page if it sets one, otherwise by the document's,
// and then written in Windows-1252. So 0xC0 under 1251 is a Cyrillic letter and becomes "?", while
// 0x8E under \mac becomes 0xE9. \cpg beats \fcharset, and \fcharset 0 falls back on \ansicpg.
TEST(RtfToText, DecodesBytesInTheirCodePage) {
    // Font 0 follows the document and font 1 is Cyrillic, so \'e0 tells which one is in force:
    // 0xE0 for the first, "?" for the second.
    const std::string cyrFonts = "{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}";
    ExpectCases({
        {"Windows-1252 by default", "{\\rtf1 caf\\'e9 \\'80}", "caf\xE9 \x80"},
        {"raw bytes from 0x80", "{\\rtf1\\ansi caf\xE9}", "caf\xE9"},
        {"\\mac", "{\\rtf1\\mac caf\\'8e}", "caf\xE9"},
        {"\\pc", "{\\rtf1\\pc \\'82\\'9b\\'f1\\'f2}", "\xE9\xA2\xB1?"},
        {"\\pca", "{\\rtf1\\pca \\'82\\'9b}", "\xE9\xF8"},
        {"raw bytes in another code page", "{\\rtf1\\pc caf\x82}", "caf\xE9"},
        {"\\ansicpg1250", "{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8}", "\x8A?"},
        {"\\ansicpg1253", "{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'a3}", "?\xA3"},
        {"an unknown code page keeps ASCII", "{\\rtf1\\ansi\\ansicpg12345 a\\'e9}", "a?"},
        {"\\fcharset overrides the document's code page",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}}\\f1 \\'e8\\f0 \\'e8}", "?\xE8"},
        {"\\cpg wins over \\fcharset", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset0\\cpg1251 X;}}\\f1 \\'c0}", "?"},
        {"\\fcharset 0 follows \\ansicpg", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}}\\f0 \\'c0}", "?"},
        {"\\deff chooses the starting font", "{\\rtf1\\ansi\\deff1" + cyrFonts + "\\'e0}", "?"},
        {"\\plain goes back to the default font", "{\\rtf1\\ansi\\deff0" + cyrFonts + "\\f1 \\'e0\\plain \\'e0}",
         "?\xE0"},
        {"Symbol fonts keep their bytes", "{\\rtf1\\ansi{\\fonttbl{\\f2\\fcharset2 Symbol;}}\\f2 \\'b7}", "\xB7"},
        {"double-byte pairs are one character each", "{\\rtf1\\ansi\\ansicpg936 \\'b2\\'e2\\'ca\\'d4}", "??"},
        {"a double-byte character with a Windows-1252 form", "{\\rtf1\\ansi\\ansicpg936 \\'a1\\'a4}", "\xB7"},
        {"a trail byte written as a character", "{\\rtf1\\ansi\\ansicpg936 \\'a8D!}", "?!"},
        {"ASCII between double-byte characters", "{\\rtf1\\ansi\\ansicpg936 \\'b2\\'e2 ab\\'ca\\'d4}", "? ab?"},
        {"a brace cuts a pair", "{\\rtf1\\ansi\\ansicpg936 {\\'b2}x}", "?x"},
        {"Shift-JIS pairs and single bytes", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'b1A}", "??A"},
        {"a double-byte font", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 M;}}\\f1 \\'82\\'a0\\f0 \\'e9}", "?\xE9"},
    });
}

TEST(RtfToText, UnicodeCharacters) {
    ExpectCases({
        {"\\u with its fallback", "{\\rtf1 caf\\u233?}", "caf\xE9"},
        {"a character beyond Latin-1", "{\\rtf1 \\u8364?}", "\x80"},
        {"no Windows-1252 byte", "{\\rtf1 a\\u1046?b}", "a?b"},
        {"a negative value", "{\\rtf1 a\\u-3913 ?b}", "a?b"},
        {"a surrogate pair is one character", "{\\rtf1 a\\u-10179?\\u-9047?b}", "a?b"},
        {"a lone high surrogate", "{\\rtf1 a\\u-10179?b}", "a?b"},
        {"a lone low surrogate", "{\\rtf1 a\\u-9047?b}", "a?b"},
        {"\\uc0 has no fallback", "{\\rtf1 {\\uc0 \\u233 x}}", "\xE9x"},
        {"\\uc2 skips two \\'hh", "{\\rtf1 \\uc2\\u26580\\'3f\\'3fx}", "?x"},
        {"a control word counts as one fallback", "{\\rtf1 \\u233\\emdash x}", "\xE9x"},
        {"a control symbol counts as one fallback", "{\\rtf1 \\u233\\~x}", "\xE9x"},
        {"a raw TAB as the fallback", "{\\rtf1 \\u8804\t\tX}", "?\tX"},
        {"raw CR LF are not a fallback", "{\\rtf1 \\u233\r\n?x}", "\xE9x"},
        {"skipping stops at a brace", "{\\rtf1 {\\uc3\\u233 a}b}",
         "\xE9"
         "b"},
        {"hidden \\u still has its fallback", "{\\rtf1 {\\v\\u233 ?}x}", "x"},
    });
}

// \cell writes a TAB and \row replaces the last cell's TAB with CR LF, so "A\cell\cell\row" gives
// "A\t\r\n". A TAB from \tab just before \row stays, so the reader has to tell the two kinds
// apart.
TEST(RtfToText, ParagraphsTablesAndHiddenText) {
    ExpectCases({
        {"breaks", "{\\rtf1 a\\par b\\line c\\page d\\sect e}", "a\r\nb\r\nc\r\nd\r\ne"},
        {"table rows", "{\\rtf1 \\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row C\\cell D\\cell\\row}",
         "A\tB\r\nC\tD\r\n"},
        {"row end in another group", "{\\rtf1 {A\\cell B\\cell }{\\trowd\\row }}", "A\tB\r\n"},
        {"only the last cell's TAB goes", "{\\rtf1 A\\cell\\cell\\row}", "A\t\r\n"},
        {"a TAB typed before the row end stays", "{\\rtf1 A\\cell B\\tab\\row}", "A\tB\t\r\n"},
        {"a paragraph inside a cell", "{\\rtf1 A\\par B\\cell C\\cell\\row}", "A\r\nB\tC\r\n"},
        {"\\v until \\v0 or \\plain", "{\\rtf1 a\\v b\\v0 c\\v d\\plain e}", "ace"},
        {"\\v per group", "{\\rtf1 {\\v x{\\v0 y}z}w}", "yw"},
        {"hidden paragraph marks", "{\\rtf1 a{\\v hidden\\par}b}", "ab"},
    });
}

}  // namespace
}  // namespace veltrana
