// Truncated, mutated, deeply nested and random RTF through the reader: every
// run ends with some text and without a crash (the suite also runs under
// AddressSanitizer), and the text is never longer than the input, since the
// reader's memory stays bounded by the input size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "readers/rtf_to_text.h"

namespace veltrana {
namespace {

std::vector<std::pair<std::string, std::string>> CorpusFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELTRANA_TEST_DATA) + "/rtf")) {
        if (entry.path().extension() != ".rtf") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), bytes.str());
    }
    EXPECT_GE(files.size(), 10u);
    return files;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The bytes are copied to a buffer of their exact size, so that reading past
// the end is caught by AddressSanitizer.
void ExpectBounded(std::string_view rtf) {
    std::vector<char> exact(rtf.begin(), rtf.end());
    std::string text = RtfToText(std::string_view(exact.data(), exact.size()));
    ASSERT_LE(text.size(), rtf.size());
}

TEST(RtfHostile, CorpusFilesCutAtManyLengths) {
    for (const auto& [name, bytes] : CorpusFiles()) {
        SCOPED_TRACE(name);
        // Every one of the first 200 lengths, where the font table and the
        // header are cut, and of the last ones, where the root group closes;
        // evenly spaced lengths in between (fewer for the large files).
        const size_t size = bytes.size();
        const bool large = size > 100'000;
        const size_t edge = large ? 8 : 200;
        const size_t step = std::max<size_t>(1, size / (large ? 100 : 400));
        for (size_t length = 0; length <= size;) {
            ExpectBounded(std::string_view(bytes).substr(0, length));
            length += length < 200 || length + edge >= size ? 1 : std::min(step, size - edge - length);
        }
    }
}

TEST(RtfHostile, CorpusFilesWithFlippedBytes) {
    std::mt19937 random(20240315);
    // Bytes that change the structure are tried more often than others.
    const std::string structural = "{}\\'*0123456789-abinuc ";
    for (const auto& [name, bytes] : CorpusFiles()) {
        SCOPED_TRACE(name);
        int rounds = bytes.size() > 100'000 ? 12 : 200;
        for (int round = 0; round < rounds; ++round) {
            std::string mutated = bytes;
            int flips = 1 + static_cast<int>(random() % 16);
            for (int i = 0; i < flips; ++i) {
                size_t at = random() % mutated.size();
                mutated[at] =
                    random() % 2 ? structural[random() % structural.size()] : static_cast<char>(random() % 256);
            }
            ExpectBounded(mutated);
        }
    }
}

TEST(RtfHostile, PathologicalShapes) {
    const std::string letters(1 << 20, 'x');
    const std::string digits(1 << 20, '9');
    struct TCase {
        const char* name;
        std::string rtf;
    };
    std::string manyFonts = "{\\rtf1{\\fonttbl";
    std::string manyCodePages = "{\\rtf1";
    for (int i = 0; i < 100'000; ++i) {
        manyFonts += "{\\f" + std::to_string(i) + "\\fcharset" + std::to_string(i % 256) + " F;}";
        manyCodePages += "\\ansicpg" + std::to_string(i) + "\\'e9";
    }
    manyFonts += "}\\f77\\'e9}";
    const std::vector<TCase> cases = {
        {"a million open braces", "{\\rtf1" + std::string(1'000'000, '{') + "x"},
        {"a million open and close braces", "{\\rtf1" + std::string(1'000'000, '{') + std::string(1'000'000, '}')},
        {"a million closing braces", "{\\rtf1 x" + std::string(1'000'000, '}')},
        {"a control word of a million letters", "{\\rtf1 \\" + letters + " x}"},
        {"a parameter of a million digits", "{\\rtf1 \\fs" + digits + " x}"},
        {"\\bin of a huge length", "{\\rtf1 \\bin" + digits + " x}"},
        {"\\uc of a huge count", "{\\rtf1 \\uc2147483647\\u233 " + letters + "}"},
        {"high surrogates only", "{\\rtf1" + Repeat("\\u-10179", 125'000)},
        {"many fonts", manyFonts},
        {"many code pages", manyCodePages},
        {"many groups", "{\\rtf1" + Repeat("{\\b x}", 100'000) + "}"},
        {"lone backslashes", "{\\rtf1 " + std::string(100'000, '\\')},
        {"lead bytes only", "{\\rtf1\\ansicpg936 " + std::string(100'000, '\x81')},
        {"\\' at the end", "{\\rtf1 \\'"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.name);
        ExpectBounded(row.rtf);
    }
}

TEST(RtfHostile, RandomBytesAfterTheOpening) {
    std::mt19937 random(7);
    const std::string alphabet = "{}\\\\\\'*abcdefinuv0123456789- \r\n\x81\xa8\xe9";
    for (int round = 0; round < 2000; ++round) {
        std::string rtf = "{\\rtf1";
        if (round % 3 == 0) rtf += "\\ansicpg" + std::to_string(round % 2 ? 936 : 932);
        size_t length = random() % 400;
        for (size_t i = 0; i < length; ++i) {
            rtf += round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        }
        ExpectBounded(rtf);
    }
}

}  // namespace
}  // namespace veltrana
