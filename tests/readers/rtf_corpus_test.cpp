// Real RTF files written by Word, WordPad, TextEdit, LibreOffice and other
// programs (tests/data/rtf, see SOURCES.txt there): the words a reader sees
// come out in order, and nothing of the font table, the style sheet, the
// pictures, the field instructions, the notes or the hidden text leaks in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "readers/rtf_to_text.h"

namespace veltrana {
namespace {

// Binary mode matters: the CR LF pairs and the bytes from 0x80 up must reach the reader as they
// stand in the file. A file that can't be opened fails the expectation but doesn't stop the test,
// so the caller goes on with an empty string and may report further mismatches for the same name.
std::string ReadCorpusFile(const std::string& name) {
    std::ifstream in(std::string(VELTRANA_TEST_DATA) + "/rtf/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One document and what its text must satisfy. The three checks are independent: a null exact
// switches the whole-text comparison off, while an empty string demands that the document gives no
// text at all. Empty lists check nothing.
struct TCorpusCase {
    // Path below the rtf directory of the test data, also used as the label in failure messages.
    const char* file;
    // The whole text, when the document is small enough to state it.
    const char* exact;
    // Passages that appear in this order.
    std::vector<std::string> inOrder;
    // Passages that must not appear anywhere.
    std::vector<std::string> absent;
};

// Picture, object and theme data is written as long runs of hex digits.
size_t LongestHexRun(const std::string& text) {
    // The letters a to f count as digits too, so ordinary words add short runs: "decade" is a run
    // of 6. The caller's limit has to stay well above what prose can produce.
    size_t longest = 0, run = 0;
    for (char c : text) {
        // The cast is needed because isxdigit is undefined for negative values, which a byte such
        // as \xE4 becomes where char is signed.
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The table is built on the first call and shared by both tests, so the reference stays valid
// between them. Expected texts are Windows-1252 bytes, with "?" for a character that has no byte
// there. Some literals are split after a hex escape, because the escape would swallow following
// hex digits: "\xE4" directly before "ftszahl" would take the f as part of the number.
const std::vector<TCorpusCase>& CorpusCases() {
    static const std::vector<TCorpusCase> cases = {
        {"handwritten_pict_bin_png.rtf", "", {}, {"PNG", "IHDR", "IEND"}},
        {"libreoffice_bin_in_skipped_destination.rtf", "text\r\n", {}, {"MUST NOT IMPORT"}},
        {"libreoffice_table.rtf",
         nullptr,
         {"Calcium-Score\r\n", "Coronararterie\tCalcium-Score\r\n", "RCA\t 0\r\n", "LM\t 0\r\n", "LAD/RIVA\t 0\r\n",
          "CX\t 0\r\n", "Gesamt Calcium-Score\t 0\r\n"},
         {"Liberation", "Noto Sans", "Text Body", "Heading", "Caption", "LibreOffice", "Default Style", "MUST"}},
        {"libreoffice_unicode.rtf", "??\r\n", {}, {}},
        {"pc437_codepage.rtf", "\xB1??\r\n", {}, {}},
        {"textedit_backslash_newline.rtf", "A\r\nB\r\nC\r\n", {}, {}},
        {"txtextcontrol_uc1_tab_fallback.rtf",
         nullptr,
         {"Desc\t\tsymbol\tcode\r\n", "<=\t\t?\t8804\r\n", ">=\t\t?\t8805\r\n", "Beta\t\t?\t946\r\n",
          "e(accent)\t?\t277\r\n", "\x91\t\t?\t697\r\n", "u(micro)\t?\t956\r\n", "Up\t\t?\t8593\r\n"},
         {"Calibri", "Arial", "Symbol", "Normal", "Default Paragraph Font", "shapeType", "TX_RTF32"}},
        {"word2003_table_footnote_hidden.rtf",
         nullptr,
         {"This is a test RTF\r\n", "Hi! I\x92m a test file. This is some bold text, and some italic text",
          "as well as some underline text. And a bit of  text. So we\x92re going to end this paragraph here",
          "Item 1\r\nItem 2\r\nItem 3\r\nItem 4\r\n", "And now comes a fun table:\r\n",
          "Cell 1\tCell 2\r\nMore in cell 2\tCell 3\r\n", "Next row\tNext row \tNext row\r\n", "A page break:\r\n",
          "And here we\x92re on the next page.", "This para has a footnote.\r\n",
          "And here\x92s yet another paragraph."},
         {"hidden", "actual content of the footnote", "Times New Roman", "Arial", "Symbol", "heading 1", "Normal Table",
          "Table Grid", "footnote text", "Nate", "Microsoft Word", "\xB7"}},
        {"word_bin_jpeg_fields_header.rtf",
         nullptr,
         {"Bundesverwaltungsgericht\r\n", "Entscheidungsdatum\r\n27.12.2024\r\n",
          "Gesch\xE4"
          "ftszahl\r\n",
          "W258 2227269-1\r\n", "IM NAMEN DER REPUBLIK!\r\n",
          "die Geldbu\xDF"
          "e gem\xE4\xDF \xA7 30 DSG auf\r\nEUR 16.000.000 (in Worten: sechzehn Millionen Euro)",
          "\x84"
          "DAM-Zielgruppenadressen\x93",
          "BER\xDC"
          "CKSICHTIGUNG",
          "Zu B) Zul\xE4ssigkeit der Revision:",
          "European Case Law Identifier\r\nECLI:AT:BVWG:2024:W258.2227269.1.01\r\n"},
         {"DOCPROPERTY", "MERGEFORMAT", "NUMPAGES", "EINBRINGER", "www.ris.bka.gv.at", "JFIF", "Cambria", "Calibri",
          "Courier New", "Times New Roman", "Normal Table", "heading 1", "Spruch Einleitung", "Unterschrift Datum",
          "Tabellentext", "Balloon Text"}},
        {"word_cp936_upr_ud.rtf", "??\r\n", {}, {}},
        {"word_nested_table.rtf",
         nullptr,
         {"Gesamt DLP: 382.75 mGy.cm. Mittlere Herzfrequenz: 72/min\r\nCalcium-Score\r\n",
          "Coronararterie\tCalcium-Score\r\nRCA\t0 \r\nLM\t0  \r\n", "Gesamt Calcium-Score\t0  \r\n",
          "Biologisches \r\nAlter:\t42 \r\n", "gesch\xE4tztes \r\nCoronar-Alter:\t40-44 \r\n",
          "Coronararterie\tf\xFChrender Befund\r\nRCA\tkeine Stenose \r\n",
          "Extracardiale Strukturen\r\nMehrere pulmonale Noduli, 4 mm messend im laterobasalen Unterlappen"},
         {"Cambria", "Calibri", "Times New Roman", "Normal", "Cyriac", "HeaderRow", "USB"}},
        {"word_pict_object_footnote_header.rtf",
         nullptr,
         {"Sarnoff JND Vision Model\r\n\t\tAlgorithm Description and Testing\r\n",
          "Prepared by:\tVisual Information Systems Research Group", "Error! No table of contents entries found.",
          "Figure 1.  JND Model in System Evaluation\t4\r\n", "1.\tSystem Overview\r\n",
          "labeled Y\x92, Cb\x92, and Cr\x92 at the top of Figure 2", "2.4\tJND Output Summaries",
          "5.\tComparisons with Rating Data", "G. Wyszecki and W. S. Stiles, Color Science, 2nd ed., Wiley, 1982."},
         {"SARNOFF CORPORATION", "Testing\t\t\tPage", "August 4, 1997\r\nAlgorithm", "TOC \\f",
          "Weber's law for vision", "from CIELUV is not used", "Equation.3", "Excel.Chart", "Word.Picture", "Olga",
          "Arthur Webster", "Unknown Organization", "vision metrics", "_Toc", "toc 1", "table of figures"}},
        {"wordpad_win10_emoji_surrogates.rtf", "I\xF1t\xEBrn\xE2ti\xF4n\xE0liz\xE6ti\xF8n??\r\n", {}, {}},
        {"wordpad_win7_hyperlink_field.rtf",
         "This is a document with\r\na hyperlink to this project.\r\n"
         "And an unsafe link link in a paragraph that should be centered.\r\n"
         "And this last paragraph should be left-aligned again.\r\n",
         {},
         {}},
    };
    return cases;
}

// Each file goes through the reader once, and its text is then checked against the row's own
// expectations and against two rules that hold for the whole corpus: no long hex run and no stray
// control byte.
TEST(RtfCorpus, GivesTheVisibleTextOfEachDocument) {
    for (const TCorpusCase& row : CorpusCases()) {
        SCOPED_TRACE(row.file);
        std::string text = RtfToText(ReadCorpusFile(row.file));
        // Comparing with a null pointer would be an error, so rows without a full text skip this
        // check and rely on their passages.
        if (row.exact != nullptr) {
            EXPECT_EQ(text, row.exact);
        }
        // The search resumes behind the last match, which enforces the order and keeps passages
        // from overlapping. In libreoffice_table.rtf "Calcium-Score\r\n" is found first, so the
        // header row "Coronararterie\tCalcium-Score\r\n" must begin after that match.
        size_t from = 0;
        for (const std::string& passage : row.inOrder) {
            size_t at = text.find(passage, from);
            EXPECT_NE(at, std::string::npos) << "missing or out of order: " << passage;
            // After a miss the position stays where it was, so one lost passage doesn't make the
            // later ones fail as well.
            if (at != std::string::npos) from = at + passage.size();
        }
        // Unlike the ordered passages, these are looked for from the start of the text, with case
        // respected. A new entry must therefore not occur anywhere in the visible words of its
        // document.
        for (const std::string& passage : row.absent) {
            EXPECT_EQ(text.find(passage), std::string::npos) << "leaked: " << passage;
        }
        // A run of 23 digits still passes and 24 fails, which corresponds to 12 bytes of data
        // written as hex. This catches leaked data even in rows whose absent list is empty.
        EXPECT_LT(LongestHexRun(text), 24u);
        for (char c : text) {
            // Without the unsigned cast a letter such as \xE4 could compare as negative and be
            // taken for a control byte.
            auto b = static_cast<unsigned char>(c);
            // ASSERT leaves the test at the first bad byte, so a leak of binary data gives one
            // message instead of thousands; the files after it are then not checked in that run.
            ASSERT_TRUE(b >= 0x20 || b == '\t' || b == '\r' || b == '\n') << "control byte " << int(b);
        }
    }
}

// Two conditions together force the pairs: a CR needs an LF right after it and an LF needs a CR
// right before it. So "\r\r\n" fails at its first CR and "\r\n\n" at its second LF.
TEST(RtfCorpus, ParagraphBreaksAreCrLf) {
    for (const TCorpusCase& row : CorpusCases()) {
        SCOPED_TRACE(row.file);
        std::string text = RtfToText(ReadCorpusFile(row.file));
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                // The bounds test comes first, so a CR as the last byte is reported rather than
                // read past.
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
            }
            if (text[i] == '\n') {
                // The same guard at the other end: an LF at index 0 has nothing before it and
                // fails.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
            }
        }
    }
}

}  // namespace
}  // namespace veltrana
