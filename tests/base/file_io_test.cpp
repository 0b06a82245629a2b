/*
 * Checks how text gets from disk to lines and back: a CR LF pair, a lone CR and a lone LF each
 * count as one break, a NUL ends the text, and saving writes CR LF after every line. One table
 * drives the splitting, normalizing, saving and reading functions, so they must agree with each
 * other. Further tests cover reading across piece borders, the error messages, saves that fail,
 * and taking names and extensions from paths. Files are made in temporary folders.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/errors.h"
#include "base/paths.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

TEST(LineBreaks, SplitsAtEveryBreakAndStopsAtNul) {
    struct Row {
        const char* name;
        std::string text;
        TLineList lines;
    };
    // Texts with a NUL are given with their length, since a string made from a plain literal would
    // stop there. In "ab\ncd\0ef\ngh" the NUL cuts off the rest, and "cd" still counts as a whole
    // line.
    const Row rows[] = {
        {"empty", "", {}},
        {"no break at the end", "a", {"a"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
        {"NUL ends the text", std::string("ab\ncd\0ef\ngh", 11), {"ab", "cd"}},
        {"NUL first", std::string("\0abc", 4), {}},
        {"already CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR LF then a lone LF", "a\r\n\nb", {"a", "", "b"}},
        {"CR at the very end", "a\r", {"a"}},
        {"LF at the very start", "\nx", {"", "x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitLines(row.text), row.lines);
        EXPECT_EQ(NormalizeLineBreaks(row.text), JoinLines(row.lines));
        // The in-place form has to cope with text that grows, as each lone CR or LF becomes two
        // bytes.
        std::string inPlace = row.text;
        NormalizeLineBreaksInPlace(inPlace);
        EXPECT_EQ(inPlace, JoinLines(row.lines));
        TTempDir dir;
        SaveText(dir.Path() + "/saved.txt", row.text);
        EXPECT_EQ(ReadFileBytes(dir.Path() + "/saved.txt"), JoinLines(row.lines));
        EXPECT_EQ(ReadFileNormalized(dir.Write("raw.txt", row.text)), JoinLines(row.lines));
    }
}

TEST(FileIo, ReadingInPiecesKeepsBreaksThatSpanTwoPieces) {
    // The file is read in pieces of 256 KiB: a CR LF, a NUL and plain text
    // each placed across or just after a piece's end.
    const size_t piece = 256 * 1024;
    TTempDir dir;
    // With piece - 1 the CR is the last byte of the first piece and the LF the first of the
    // second; taken separately they would count as two breaks. The other values put the pair just
    // before the border, just after it, and across the second one.
    for (size_t at : {piece - 2, piece - 1, piece, 2 * piece - 1}) {
        SCOPED_TRACE(at);
        std::string text(at, 'x');
        text += "\r\ny\nz";
        EXPECT_EQ(ReadFileNormalized(dir.Write("crlf.txt", text)), NormalizeLineBreaks(text));
        std::string withNul(at, 'x');
        // Here the CR stands alone, so a reader that holds it back at a piece's end must still
        // write the break when "e" follows. The NUL then drops "tail".
        withNul += std::string("\rend\0tail\n", 10);
        EXPECT_EQ(ReadFileNormalized(dir.Write("nul.txt", withNul)), std::string(at, 'x') + "\r\nend\r\n");
    }
}

TEST(LineBreaks, JoinPutsCrLfAfterEveryLine) {
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(FileIo, SaveReplacesWholeFileAndLoadReadsItBack) {
    TTempDir dir;
    const std::string path = dir.Path() + "/list.txt";
    SaveLines(path, {"one", "two", "three"});
    // The second text is shorter, so any rest of the first would show in the bytes read back.
    SaveLines(path, {"x"});
    EXPECT_EQ(ReadFileBytes(path), "x\r\n");
    EXPECT_EQ(LoadLines(path), TLineList{"x"});
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FileIo, ErrorsNameTheFile) {
    TTempDir dir;
    const std::string missing = dir.Path() + "/missing.txt";
    try {
        ReadFileBytes(missing);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing + ": No such file or directory");
    }
    try {
        // A folder can be opened for reading on Linux, so this message comes from a check of the
        // file's type and not from a system error.
        ReadFileBytes(dir.Path());
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.Path() + ": not a regular file");
    }

    const std::string inMissingFolder = dir.Path() + "/no/such/dir/out.txt";
    try {
        SaveLines(inMissingFolder, {"x"});
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + inMissingFolder + ": No such file or directory");
    }
}

TEST(FileIo, FailedSaveKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    TTempDir dir;
    const std::string path = dir.Path() + "/keep.txt";
    SaveLines(path, {"old"});
    // Without write permission on the folder no new file can be made in it, though the old file's
    // own mode is unchanged. The save must fail there and leave the old content alone.
    chmod(dir.Path().c_str(), 0500);
    EXPECT_THROW(SaveLines(path, {"new"}), EFCreateError);
    // Write permission has to come back before the folder's content can be deleted.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(ReadFileBytes(path), "old\r\n");
}

TEST(Paths, ExtensionAndName) {
    // The extension keeps its dot and its case, and only the last dot of the name counts; a dot in
    // a folder's name does not.
    EXPECT_EQ(ExtractFileExt("/a/b/REPORT.RTF"), ".RTF");
    EXPECT_EQ(ExtractFileExt("/a/b.d/noext"), "");
    EXPECT_EQ(ExtractFileExt("/a/page.tar.htm"), ".htm");
    EXPECT_EQ(ExtractFileName("/a/b/essay.txt"), "essay.txt");
    EXPECT_EQ(ExtractFileName("essay.txt"), "essay.txt");
}

}  // namespace
}  // namespace veltrana
