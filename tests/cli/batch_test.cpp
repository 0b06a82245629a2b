// Runs over many documents: folder walks, parallel jobs, CSV rows and
// standard input, through RunCli in this process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "cli_run.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

using TRun = TCliRun;

// The first field of every CSV row after the header.
std::vector<std::string> CsvFiles(const std::string& csv) {
    // Each row is cut at its first comma without undoing any quoting, so this suits paths that
    // hold no comma, quote or line break.
    std::vector<std::string> files;
    std::istringstream lines(csv);
    std::string line;
    // Drops the header. Output without any line gives an empty list, which fails the comparison
    // with the expected files instead of crashing.
    std::getline(lines, line);
    while (std::getline(lines, line)) files.push_back(line.substr(0, line.find(',')));
    return files;
}

TEST(FolderWalk, TakesDocumentsSortedSkipsHiddenAndFollowsLinksWhenAsked) {
    TTempDir root, outside;
    const std::string r = root.Path();
    std::filesystem::create_directories(r + "/sub");
    std::filesystem::create_directories(r + "/.git");
    // Of these, a walk takes b.txt, a.HTML (the case of the extension does not matter) and
    // sub/c.rtf. The extensions .bin and .log are passed over, and so are the hidden file and
    // whatever lies in a hidden folder.
    for (const char* name : {"b.txt", "a.HTML", "notes.bin", ".hidden.txt", ".git/c.txt", "sub/d.log", "sub/c.rtf"}) {
        root.Write(name, "Some words here, some words there.\n");
    }
    outside.Write("e.txt", "Far away words, far away.\n");
    // Followed without a check, this link would lead to sub/loop/sub/loop and so on; the expected
    // lists hold each file of the tree once.
    std::filesystem::create_directory_symlink(r, r + "/sub/loop");  // back to the top
    std::filesystem::create_directory_symlink(outside.Path(), r + "/ext");
    // The target is never created. The walk has to pass over such a link silently, since the runs
    // below expect exit code 0 and no error text.
    std::filesystem::create_symlink(r + "/missing.txt", r + "/dangling.txt");

    // The same outside file can now be reached as ext/e.txt and as linked.txt. With --follow both
    // paths are listed, so the guard against loops must not drop a file merely because another
    // link leads to it.
    std::filesystem::create_symlink(outside.Path() + "/e.txt", r + "/linked.txt");

    // Links found inside the tree are followed only with --follow; a link
    // named on the command line always is.
    const struct {
        const char* name;
        std::vector<std::string> args, files;
    } rows[] = {
        {"links inside stay unfollowed", {"-r", r}, {r + "/a.HTML", r + "/b.txt", r + "/sub/c.rtf"}},
        {"--follow follows them, once round a loop",
         {"-r", "--follow", r},
         {r + "/a.HTML", r + "/b.txt", r + "/ext/e.txt", r + "/linked.txt", r + "/sub/c.rtf"}},
        {"a link named", {"-r", r + "/ext"}, {r + "/ext/e.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const TRun run = RunCliCaptured(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
        // Compares the order too: the paths are sorted over the whole tree, so ext/e.txt and
        // linked.txt come between b.txt and sub/c.rtf.
        EXPECT_EQ(CsvFiles(run.out), row.files);
    }

    // Without --recursive a folder is an error; a file named directly is
    // read whatever its extension.
    const TRun flat = RunCliCaptured({"--csv", r, r + "/notes.bin"});
    // One failed input makes the exit code 1, yet the file named after it is still read and
    // reported.
    EXPECT_EQ(flat.code, 1);
    EXPECT_EQ(flat.err, "veltrana-cli: " + r + ": is a folder (--recursive reads the documents in it)\n");
    EXPECT_EQ(CsvFiles(flat.out), std::vector<std::string>{r + "/notes.bin"});
}

TEST(FolderWalk, UnreadableSubfolderIsReportedAndTheRestGoesOn) {
    // Permission bits do not stop root, so the folder would be read and no error would come.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TTempDir root;
    std::filesystem::create_directories(root.Path() + "/locked");
    root.Write("locked/x.txt", "hidden away\n");
    const std::string ok = root.Write("ok.txt", "plain words\n");
    std::filesystem::permissions(root.Path() + "/locked", std::filesystem::perms::none);
    const TRun run = RunCliCaptured({"--csv", "-r", root.Path()});
    EXPECT_EQ(run.code, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows the prefix is left open, and the whole message is printed on failure.
    EXPECT_EQ(run.err.rfind("veltrana-cli: " + root.Path() + "/locked: cannot read the folder", 0), 0u) << run.err;
    EXPECT_EQ(CsvFiles(run.out), std::vector<std::string>{ok});
}

TEST(Jobs, ParallelRunsWriteTheSameOutputInInputOrder) {
    // Documents of very different sizes, so that jobs finish out of order,
    // with a missing file and a folder among them.
    TTempDir docs;
    std::vector<std::string> args;
    for (int k = 0; k < 40; ++k) {
        std::string text;
        // The number of lines goes by k % 7: one line for k = 0, 7, 14 and so on, up to 18001 for
        // k = 6. The word numbers run below k + 2, so the documents also differ in their repeated
        // words.
        for (int n = 0; n < (k % 7) * 3000 + 1; ++n) text += " word" + std::to_string(n % (k + 2)) + " is here.\n";
        args.push_back(docs.Write("doc" + std::to_string(k) + ".txt", text));
        // The two failing inputs stand among good ones, after documents 17 and 30, so their
        // messages must also come out in input order, whichever thread meets them first.
        if (k == 17) args.push_back(docs.Path() + "/missing.txt");
        if (k == 30) args.push_back(docs.Path());
    }
    for (const char* format : {"--json", "--csv", "--occurrences=word1"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> serial = {format, "-j", "1"};
        serial.insert(serial.end(), args.begin(), args.end());
        std::vector<std::string> parallel = {format, "--jobs=4"};
        parallel.insert(parallel.end(), args.begin(), args.end());
        const TRun one = RunCliCaptured(serial);
        const TRun four = RunCliCaptured(parallel);
        EXPECT_EQ(one.code, 1);
        EXPECT_EQ(four.code, 1);
        // The serial run is the reference: the parallel one must match it byte for byte in both
        // streams, in each of the three formats.
        EXPECT_EQ(four.out, one.out);
        EXPECT_EQ(four.err, one.err);
        EXPECT_EQ(four.err, "veltrana-cli: Cannot open file " + docs.Path() +
                                "/missing.txt: No such file or directory\nveltrana-cli: " + docs.Path() +
                                ": is a folder (--recursive reads the documents in it)\n");
    }
    // The text reports follow the files' order.
    std::vector<std::string> parallel = {"-j3"};
    parallel.insert(parallel.end(), args.begin(), args.end());
    const std::string out = RunCliCaptured(parallel).out;
    size_t at = 0;
    for (const std::string& file : args) {
        // Leaves out the missing file and the folder, which are no generated documents. It relies
        // on the path of the temporary folder not containing "doc".
        if (file.find("doc") == std::string::npos) continue;
        // Each search starts just past the heading found before, so a heading that comes too early
        // is not found and the test stops there.
        const size_t found = out.find("==> " + file + " <==\n", at);
        ASSERT_NE(found, std::string::npos) << file;
        at = found + 1;
    }
}

TEST(Jobs, NamedInputsThatAreNoRegularFileAreRefusedWithoutBlocking) {
    // A FIFO without a writer would block an open for reading.
    TTempDir docs;
    const std::string fifo = docs.Path() + "/pipe.txt";
    // Readable and writable by the owner, so the refusal cannot come from missing permissions.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = docs.Write("good.txt", " a b a b\n");
    // The report of the good file alone. Every run below must print just this, which shows that
    // the refused input adds no row and does not hold up the file after it.
    const std::string expected = RunCliCaptured({"--csv", good}).out;
    const struct {
        std::string Input;
        const char* Cause;
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {docs.Path() + "/missing.txt", "No such file or directory"},
    };
    for (const auto& [input, cause] : cases) {
        SCOPED_TRACE(input);
        // Run with one job and with two, as a refusal must not depend on the number of threads.
        for (const char* jobs : {"-j1", "-j2"}) {
            const TRun run = RunCliCaptured({"--csv", jobs, input, good});
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "veltrana-cli: Cannot open file " + input + ": " + cause + "\n");
            EXPECT_EQ(run.out, expected);
        }
    }
}

TEST(Csv, HeaderRowAndQuotedFields) {
    TTempDir docs;
    // The name holds a comma and quotes, so the field has to be put in quotes and each quote
    // inside it doubled.
    const std::string path = docs.Write("cat, \"the\" mat.txt", "The cat sat on the mat. It was happy, the cat.");
    const TRun run = RunCliCaptured({"--csv", path});
    EXPECT_EQ(run.code, 0);
    // The averages follow from the counts before them: 12 words in 1 sentence give 12, 34 / 12
    // gives 2.8333333333333335, and 9 syllables / 12 words give 0.75.
    EXPECT_EQ(run.out,
              "file,Chars,Words,Sentences,Syllables,WordsPerSentence,CharsPerWord,SyllablesPerWord,ReadingAge,"
              "GradeLevel,Readability\n\"" +
                  docs.Path() +
                  "/cat, \"\"the\"\" mat.txt\",34,12,1,9,12,2.8333333333333335,0.75,6.94,2.94,Children's story\n");
}

// A real document of the test data, as Markdown and as a Word document.
const std::string kPango = std::string(VELTRANA_TEST_DATA) + "/docs/pango_readme";

TEST(StandardInput, ReadsTheTextRouteUnlessATypeIsGiven) {
    TTempDir docs;
    const std::string html = "<html><body><p>The cat sat on the mat.</p><p>It was happy, the cat.</p></body></html>";
    const std::string htmlFile = docs.Write("page.html", html);
    const std::string rtf = "{\\rtf1\\ansi {\\b The cat} sat on the mat. It was happy, the cat.\\par}";
    const std::string rtfFile = docs.Write("doc.rtf", rtf);
    // The same bytes as page.html under another extension, so that the file is read as plain text,
    // tags included. It is the reference for standard input without a type.
    const std::string textFile = docs.Write("page.txt", html);

    // The stats of "-" are those of a file of the same type.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input, sameAsFile;
    };
    const Row rows[] = {
        {"text route by default", {"--json", "-"}, html, textFile},
        {"html", {"--json", "--type", "html", "-"}, html, htmlFile},
        {"rtf", {"--json", "--type=RTF", "-"}, rtf, rtfFile},
        {"markdown", {"--json", "--type", "md", "-"}, ReadFileBytes(kPango + ".md"), kPango + ".md"},
        // A Word document is known by its content; the type is a hint.
        {"docx", {"--json", "--type", "docx", "-"}, ReadFileBytes(kPango + ".docx"), kPango + ".docx"},
        {"docx as text", {"--json", "-"}, ReadFileBytes(kPango + ".docx"), kPango + ".docx"},
    };
    // Cuts away everything before the stats, as the file field differs between "-" and a path.
    // Output without stats makes substr throw, which fails the test.
    const auto stats = [](const std::string& json) { return json.substr(json.find("\"stats\"")); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = RunCliCaptured(row.args, row.input);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out.rfind("{\"file\":\"-\",", 0), 0u);
        EXPECT_EQ(stats(run.out), stats(RunCliCaptured({"--json", row.sameAsFile}).out));
    }
    // Guards the rows above: if both routes gave equal stats for this page, those comparisons
    // could not tell which route was taken.
    EXPECT_NE(stats(RunCliCaptured({"--json", "-"}, html).out),
              stats(RunCliCaptured({"--json", "--type", "htm", "-"}, html).out));
}

TEST(StandardInput, BinaryInputIsRefused) {
    // The length 16 is given because the bytes contain NULs, at which a plain C string would end.
    // The same goes for the 15 below.
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(100, 'x');
    for (const std::string& input : {png, std::string("text\0with a NUL", 15)}) {
        const TRun run = RunCliCaptured({"--json", "-"}, input);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "veltrana-cli: -: not a text document\n");
    }
}

// A standard input that never ends: the byte fill again and again, counted.
class TEndlessInput : public std::streambuf {
  public:
    // One piece of 4096 bytes serves the whole stream, so endless input takes no growing memory
    // here.
    explicit TEndlessInput(char fill) : piece_(1 << 12, fill) {}
    // Counts whole pieces as they are handed out, so it may run ahead of what the reader has used
    // by up to one piece.
    uint64_t Given = 0;

  protected:
    // The stream calls this when its buffer is used up. Pointing the buffer at the same piece
    // again makes the input endless, as end of file is never returned; to_int_type keeps a fill
    // byte such as 0xFF from being taken for it.
    int_type underflow() override {
        Given += piece_.size();
        setg(piece_.data(), piece_.data(), piece_.data() + piece_.size());
        return traits_type::to_int_type(piece_[0]);
    }

  private:
    std::string piece_;
};

TEST(StandardInput, EndlessInputStopsAtItsHeadOrAtTheLimit) {
    // Binary: refused once its head has come.
    TEndlessInput zeros('\0');
    std::istream zeroStream(&zeros);
    std::ostringstream out, err;
    // Calls RunCli itself because the input must be a live stream; a string could not be endless.
    EXPECT_EQ(RunCli({"-"}, zeroStream, out, err), 1);
    EXPECT_EQ(err.str(), "veltrana-cli: -: not a text document\n");
    // 128 KiB, or 32 pieces: room for the reader's buffering, while still proving that it stopped
    // early.
    EXPECT_LE(zeros.Given, 128u << 10);
    // Text: read up to the limit, and no further.
    TEndlessInput letters('a');
    std::istream letterStream(&letters);
    constexpr uint64_t kLimit = 1 << 20;
    try {
        // A small limit passed directly keeps the test quick. Coming back without an exception is
        // the failure caught by the next line.
        ReadDocumentStream(letterStream, "-", "", kLimit);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("-: too large to read (", 0), 0u) << e.what();
    }
    // The reader may overshoot the limit by at most 128 KiB, that is 1048576 + 131072 bytes or 288
    // pieces.
    EXPECT_LE(letters.Given, kLimit + (128u << 10));
}

}  // namespace
}  // namespace veltrana
