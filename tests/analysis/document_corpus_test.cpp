// Real documents that no one here wrote (tests/data/docs/SOURCES.txt): their
// words come out in order, nothing of their markup, styles or metadata leaks,
// and the same content as .docx, .odt, .epub and Markdown gives nearly the
// same statistics.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/document.h"
#include "doc_fixtures.h"
#include "readers/document_route.h"

namespace veltrana {
namespace {

// Reads a corpus file and converts it by the route that its first kRouteHeadSize bytes and its
// extension choose. The extension is cut at the last dot and keeps it: "pango_readme.md" gives
// ".md". The name must contain a dot, or substr throws.
std::string Text(const std::string& name) {
    const std::string bytes = ReadDoc(name);
    return DocumentToText(ChooseRoute(std::string_view(bytes).substr(0, kRouteHeadSize), name.substr(name.rfind('.'))),
                          bytes, name);
}

// Each search starts where the previous match ended, so matches cannot overlap and a phrase listed
// twice must occur twice. A missing phrase leaves the position as it was, so the phrases after it
// are still checked and each missing one is reported by itself.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& phrases) {
    size_t at = 0;
    for (const std::string& phrase : phrases) {
        const size_t found = text.find(phrase, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << phrase;
        if (found != std::string::npos) at = found + phrase.size();
    }
}

void ExpectAbsent(const std::string& text, const std::vector<std::string>& leaks) {
    for (const std::string& leak : leaks) EXPECT_EQ(text.find(leak), std::string::npos) << "leaked: " << leak;
}

// Only CR LF pairs break lines; no other control byte but TAB.
void ExpectCleanLines(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and fail the test against
        // 0x20, so non-ASCII text needs this cast.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
            // Steps over the LF of the pair. An LF met without a CR before it reaches the else
            // branch and fails there, as 0x0A is below 0x20.
            ++i;
        } else {
            ASSERT_TRUE(b >= 0x20 || b == '\t') << "control byte " << int(b) << " at " << i;
        }
    }
}

TEST(DocumentCorpus, SameContentInFourFormats) {
    const std::vector<std::string> phrases = {
        "Pango is a library for layout and rendering of text, with an emphasis on internationalization.",
        "Client-side fonts using the FreeType and FontConfig libraries.",
        "The integration of Pango with Cairo provides a complete solution",
        "Dependencies\r\n",
        "FontConfig for font discovery,\r\n",
        "Installation of Pango on Win32 is possible, see README.win32.",
        // A paragraph is one line, however the source wrapped it.
        "License\r\nMost of the code of Pango is licensed under the terms of the "
        "GNU Lesser Public License (LGPL) - see the file COPYING for details.\r\n",
    };
    // ScanDocument writes its scratch file rawdoc.txt into this folder, so the analysis gets a
    // temporary one.
    TTempDir appDir;
    TAnalysis analysis(appDir.Path());
    analysis.ScanDocument(DocsPath("pango_readme.md"));
    // A copy, because each later scan overwrites analysis.Stats.
    const TStatistics markdown = analysis.Stats;
    for (const char* name : {"pango_readme.md", "pango_readme.docx", "pango_readme.odt", "pango_readme.epub"}) {
        SCOPED_TRACE(name);
        const std::string text = Text(name);
        ExpectCleanLines(text);
        ExpectInOrder(text, phrases);
        // Leaks are matched as substrings, with regard to case, anywhere in the text. They cover
        // markup, link targets, namespace prefixes and style names; a short one such as "toc"
        // would also fail on a visible word like "protocol".
        ExpectAbsent(text, {"<", ">", "](", "https://cairographics.org", "http://www.harfbuzz.org", "xmlns",
                            "w:", "text:", "Compact", "FirstParagraph", "Heading", "Liberation", "pandoc",
                            "=====", "- [", "toc", "urn:"});
        // The same paragraphs give the same words; the office and e-book
        // files carry the title once more as a title paragraph.
        analysis.ScanDocument(DocsPath(name));
        // The difference may go either way: if the Markdown file had 500 words, 499 to 501 would
        // pass.
        EXPECT_LE(std::abs(analysis.Stats.Words - markdown.Words), 1);
        EXPECT_LE(std::abs(analysis.Stats.Sentences - markdown.Sentences), 1);
        EXPECT_LE(std::abs(analysis.Stats.Syllables - markdown.Syllables), 2);
    }
}

TEST(DocumentCorpus, MarkdownWithCodeHtmlAndBadges) {
    const std::string text = Text("libcbor_readme.md");
    ExpectCleanLines(text);
    // A phrase that spans a CR LF also proves that nothing stands between its two lines:
    // "Homebrew" must follow "Compile from source" at once, with no blank line.
    ExpectInOrder(text,
                  {"libcbor\r\n", "libcbor is a C library for parsing and generating CBOR, the general-purpose",
                   "Main features\r\nComplete RFC conformance\r\n", "Compile from source\r\nHomebrew\r\n",
                   "Get the latest documentation at libcbor.readthedocs.org\r\n", "Kudos to all the contributors!\r\n",
                   "Permission is hereby granted, free of charge, to any person obtaining a copy of this "
                   "software",
                   "OTHER DEALINGS IN THE SOFTWARE.\r\n"});
    // The commands and "#include" stand for code, which must be left out whole and not just lose
    // its fences. The last two entries forbid empty lines and lines holding a single space.
    ExpectAbsent(text, {"git clone", "brew install", "#include", "cbor_map_add", "Build Status", "travis-ci",
                        "repology", "<details", "Packaged libcbor", "```", "**", "](", "\r\n \r\n", "\r\n\r\n"});
}

TEST(DocumentCorpus, PdfManualInReadingOrder) {
    const std::string text = Text("libtasn1_manual.pdf");
    ExpectCleanLines(text);
    // Unlike a Markdown paragraph, PDF text keeps the line breaks of the page, hence the CR LF
    // after "which is a library for". The licence title must be found after the main features, so
    // its entry in the table of contents does not satisfy the check.
    ExpectInOrder(text, {"Libtasn1\r\nAbstract Syntax Notation One (ASN.1) library for the GNU system\r\n",
                         "This manual is for GNU Libtasn1 (version 4.19.0, 18 August 2022), which is a library for\r\n",
                         "Table of Contents", "This document describes the Libtasn1 library",
                         "The main features of this library are:\r\n", "A.1 GNU Free Documentation License",
                         "asn1_parser2array"});
    ExpectAbsent(text, {"/FontDescriptor", "endobj", "pdfTeX", "\x0C"});
}

}  // namespace
}  // namespace veltrana
