/*
 * Checks the JSON text that TJsonWriter builds for strings and for arrays made from lines of text.
 * Each helper feeds a fresh writer one value and returns its text, so no state carries over
 * between cases. String results are compared with a plain byte-by-byte escaper or with literals;
 * line arrays are compared with literals, both alone and inside an object.
 */
#include "analysis/json_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace veltrana {
namespace {

// JSON's escapes, one byte at a time.
std::string QuotedByByte(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the b < 0x20 test and
        // be escaped instead of copied.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string StringJson(std::string_view text) {
    TJsonWriter json;
    json.String(text);
    return json.Text();
}

std::string LinesJson(std::string_view text) {
    TJsonWriter json;
    json.LinesArray(text);
    return json.Text();
}

TEST(JsonWriter, StringsEscapeWhereverTheByteStands) {
    // Runs are looked at sixteen bytes at a time: escapes at the edges of
    // such blocks and in the short rest after them.
    std::string every;
    for (int b = 1; b < 0x80; ++b) every += static_cast<char>(b);
    EXPECT_EQ(StringJson(every), QuotedByByte(every));
    // The explicit length keeps the NUL inside the view; built from the bare literal, it would end
    // after "a".
    EXPECT_EQ(StringJson(std::string_view("a\0b", 3)), "\"a\\u0000b\"");
    EXPECT_EQ(StringJson("caf\xC3\xA9 \xE2\x82\xAC"), "\"caf\xC3\xA9 \xE2\x82\xAC\"");
    EXPECT_EQ(StringJson(""), "\"\"");
    for (size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 40u}) {
        for (size_t at = 0; at < length; ++at) {
            // 0x1F is the last byte that needs escaping as a control character; 0x20, the space,
            // is copied.
            for (char special : {'"', '\\', '\x01', '\x1F', '\n'}) {
                std::string text(length, 'x');
                text[at] = special;
                ASSERT_EQ(StringJson(text), QuotedByByte(text)) << length << " " << at << " " << int(special);
            }
        }
    }
}

TEST(JsonWriter, LinesArrayEndsLinesAtEveryBreak) {
    // A break ends a line rather than separating two, and CR LF counts once: "a\r\n\r\n\nb\r\n"
    // gives a, two empty lines and b, with nothing after the final break.
    const struct {
        const char* name;
        std::string text, json;
    } kRows[] = {
        {"empty", "", "[]"},
        {"word list", "and - 12\r\nthe - 3\r\n", "[\"and - 12\",\"the - 3\"]"},
        {"last line without a break", "a\r\nb", "[\"a\",\"b\"]"},
        {"lone CR and LF", "a\rb\nc", "[\"a\",\"b\",\"c\"]"},
        {"empty lines", "a\r\n\r\n\nb\r\n", "[\"a\",\"\",\"\",\"b\"]"},
        {"only a break", "\r\n", "[\"\"]"},
        {"escapes in lines", "say \"hi\"\\\r\n\ttab\r\n", "[\"say \\\"hi\\\"\\\\\",\"\\ttab\"]"},
        {"line longer than a block", std::string(40, 'w') + "\r\n" + std::string(17, 'v'),
         "[\"" + std::string(40, 'w') + "\",\"" + std::string(17, 'v') + "\"]"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinesJson(row.text), row.json);
    }
    // Inside an object, after another value.
    TJsonWriter json;
    json.BeginObject();
    json.Key("n");
    json.Integer(1);
    json.Key("lines");
    // The array must leave the writer ready for a comma before the next key.
    json.LinesArray("x\r\ny\r\n");
    json.Key("after");
    json.Bool(true);
    json.EndObject();
    EXPECT_EQ(json.Text(), "{\"n\":1,\"lines\":[\"x\",\"y\"],\"after\":true}");
}

}  // namespace
}  // namespace veltrana
