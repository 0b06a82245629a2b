// The rules that every reader's structured text keeps, as the block builder
// makes them: white space, nesting, empty blocks, line breaks; and its text
// form as `veltrana-cli --text` prints it.
#include "base/block_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "block_render.h"

namespace veltrana {
namespace {

// Each row feeds a new builder and compares the result as one string. In it " | " separates blocks
// and "/" marks a line break within a block; the prefix gives the kind, with the level or column
// where there is one, as in h2 or td0.
TEST(BlockBuilder, Rules) {
    struct TRow {
        const char* name;
        std::function<void(TBlockBuilder&)> feed;
        std::string blocks;
    };
    using K = TBlockKind;
    const TRow rows[] = {
        {"white space collapses and never starts or ends a block",
         [](TBlockBuilder& b) {
             b.Open(K::Paragraph);
             b.Text("  one \t two\n\n three  ");
             b.Close();
         },
         "p:one two three"},
        {"text pieces join as they come; a space between pieces separates words",
         [](TBlockBuilder& b) {
             // No space is put between two calls by itself: "al" and "pha" make one word, and only
             // Space() parts it from "beta".
             b.Open(K::Paragraph);
             b.Text("al");
             b.Text("pha");
             b.Space();
             b.Text("beta");
             b.Close();
         },
         "p:alpha beta"},
        {"empty blocks are dropped, an empty table cell keeps its column",
         [](TBlockBuilder& b) {
             b.Open(K::Paragraph);
             b.Text("   ");
             b.Close();
             // Dropping this cell as the blank paragraph is dropped would leave the row without
             // its column 0.
             b.Open(K::TableCell, 0);
             b.Close();
             b.Open(K::TableCell, 1);
             b.Text("x");
             b.Close();
         },
         "td0: | td1:x"},
        {"a paragraph inside a list item, cell or quote is a line of it",
         [](TBlockBuilder& b) {
             // The inner paragraphs make no blocks of their own; the change from one to the next
             // becomes a line break in the item.
             b.Open(K::ListItem, 1);
             b.Open(K::Paragraph);
             b.Text("first");
             b.Close();
             b.Open(K::Paragraph);
             b.Text("second");
             b.Close();
             b.Close();
         },
         "li1:first/second"},
        {"a nested block ends the outer text so far, which goes on after it",
         [](TBlockBuilder& b) {
             // One Open can give two blocks: the level 2 item closes off "Supported platforms",
             // and "after" starts a new block with the outer kind and level.
             b.Open(K::ListItem, 1);
             b.Text("Supported platforms");
             b.Open(K::ListItem, 2);
             b.Text("Input");
             b.Close();
             b.Text("after");
             b.Close();
         },
         "li1:Supported platforms | li2:Input | li1:after"},
        {"line breaks: none at the start or end, runs count once",
         [](TBlockBuilder& b) {
             b.Open(K::Paragraph);
             b.Break();
             // The spaces on both sides of the break go too, so "a " and " b" become "a/b".
             b.Text("a ");
             b.Break();
             b.Break();
             b.Text(" b");
             b.Break();
             b.Close();
         },
         "p:a/b"},
        {"code keeps its spaces and lines, blank ones too but not at its start; a tab becomes spaces",
         [](TBlockBuilder& b) {
             b.Open(K::Code);
             // The two leading line feeds vanish, while the blank line in the middle stays and
             // shows as "//". The tab at the line's start becomes four spaces, and the last line
             // feed adds no empty line.
             b.Text("\n\nif (x)\n\n\tcall(  y );\n");
             b.Close();
         },
         "code:if (x)//    call(  y );"},
        {"controls and byte order marks go, line separators break, Windows-1252 bytes decode",
         [](TBlockBuilder& b) {
             b.Open(K::Paragraph);
             // The literal is split because "b" and "c" are hex digits and would be read as part
             // of the escape before them. The bytes E9, 93 and 94 are not valid UTF-8 here and
             // come out as é and curly quotes.
             b.Text(
                 "a\x01\xEF\xBB\xBF"
                 "b\xE2\x80\xA8"
                 "caf\xE9 \x93q\x94");
             b.Close();
         },
         "p:ab/caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"text outside any block is a paragraph",
         [](TBlockBuilder& b) {
             // The loose text opens a paragraph by itself, which the heading then ends; "more"
             // starts another.
             b.Text("loose");
             b.Open(K::Heading, 2);
             b.Text("Title");
             b.Close();
             b.Text("more");
         },
         "p:loose | h2:Title | p:more"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TBlockBuilder builder;
        row.feed(builder);
        EXPECT_EQ(RenderBlocks(builder.Take()), row.blocks);
    }
}

TEST(BlockBuilder, OffGivesNoBlocksButKeepsWarnings) {
    // With false the builder takes the same calls, so a reader need not ask whether blocks are
    // wanted, and warnings are still collected.
    TBlockBuilder builder(false);
    builder.Open(TBlockKind::Paragraph);
    builder.Text("text");
    builder.Close();
    builder.Warn("chapter x left out");
    const TStructuredText text = builder.Take();
    EXPECT_TRUE(text.Blocks.empty());
    EXPECT_EQ(text.Warnings, std::vector<std::string>{"chapter x left out"});
}

TEST(StructuredTextPlain, BlocksByBlankLinesCellsOfARowByTabs) {
    using K = TBlockKind;
    TStructuredText text;
    // A cell of column 0 starts a new row, so the four cells make two rows. The line feed in
    // "b\nc" becomes a space to keep the row on one line, and the empty last cell still leaves its
    // tab after "d".
    text.Blocks = {{K::Heading, 1, "Title"},  {K::Paragraph, 0, "one\ntwo"}, {K::TableCell, 0, "a"},
                   {K::TableCell, 1, "b\nc"}, {K::TableCell, 0, "d"},        {K::TableCell, 1, ""},
                   {K::Code, 0, "x = 1"}};
    EXPECT_EQ(StructuredTextPlain(text), "Title\n\none\ntwo\n\na\tb c\n\nd\t\n\nx = 1\n");
    EXPECT_EQ(StructuredTextPlain({}), "");
}

}  // namespace
}  // namespace veltrana
