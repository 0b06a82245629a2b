"""The Python module against veltrana-cli: the same keys and values for the
same documents and options, errors as exceptions, threads side by side."""

import json
import os
import subprocess
import tempfile
import threading
import unittest

import veltrana

CLI = os.environ["VELTRANA_CLI"]
TEST_DATA = os.environ["VELTRANA_TEST_DATA"]

# Option sets of the module and the same for the command line.
OPTION_SETS = [
    ("defaults", {}, []),
    ("no line break sentences", {"linebreak_sentences": False}, ["--no-linebreak-sentences"]),
    ("scores and sentences", {"scores": True, "sentences": True}, ["--scores", "--sentences"]),
    ("occurrences", {"occurrences": "the"}, ["--occurrences", "the"]),
    ("words in a language given", {"words": True, "language": "de"}, ["--words", "--language", "de"]),
]


def cli_json(args, stdin=None):
    """The command line's JSON objects and its error lines."""
    run = subprocess.run([CLI, "--json", *args], input=stdin, capture_output=True, check=False)
    return [json.loads(line) for line in run.stdout.splitlines()], run.stderr.decode().splitlines()


def cli_error(path):
    """The command line's message for path, without its name."""
    _, errors = cli_json([path])
    return errors[0].removeprefix("veltrana-cli: ")


class ReportsTest(unittest.TestCase):
    def test_every_test_document_as_the_command_line_reports_it(self):
        paths = veltrana.find_documents(TEST_DATA)
        self.assertGreater(len(paths), 20)
        for name, options, args in OPTION_SETS:
            with self.subTest(name):
                want, _ = cli_json(["-r", TEST_DATA, *args])
                got = []
                for path in paths:
                    try:
                        got.append(veltrana.analyse(path, **options))
                    except veltrana.DocumentError:
                        pass
                self.assertEqual(len(got), len(want))
                for report, expected in zip(got, want):
                    self.assertEqual(list(report), list(expected), report["file"])
                    self.assertEqual(report, expected, report["file"])

    def test_bytes_and_text_as_standard_input(self):
        html = b"<html><head><title>No</title></head><body><p>The cat sat.<br>The cat ran &amp; hid.</p></body>"
        rtf_name = sorted(f for f in os.listdir(os.path.join(TEST_DATA, "rtf")) if f.endswith(".rtf"))[0]
        cases = [
            ("html", html),
            ("docx", os.path.join(TEST_DATA, "docs", "pango_readme.docx")),
            ("md", os.path.join(TEST_DATA, "docs", "pango_readme.md")),
            ("rtf", os.path.join(TEST_DATA, "rtf", rtf_name)),
        ]
        for doc_type, source in cases:
            with self.subTest(doc_type):
                if isinstance(source, str):
                    with open(source, "rb") as f:
                        source = f.read()
                want, _ = cli_json(["--type", doc_type, "--scores", "-"], stdin=source)
                self.assertEqual(veltrana.analyse_bytes(source, doc_type, scores=True), want[0])
        text = "Grüße aus Köln. The cat sat on the mat, the cat.\nA new line; and more.\n"
        want, _ = cli_json(["--occurrences", "cat", "-"], stdin=text.encode())
        self.assertEqual(veltrana.analyse_text(text, occurrences="cat"), want[0])
        self.assertEqual(veltrana.analyse_bytes(text.encode(), ""), cli_json(["-"], stdin=text.encode())[0][0])

    def test_path_like_and_non_utf8_names(self):
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(os.fsencode(folder), b"r\xe9sum\xe9.txt")
            with open(name, "wb") as f:
                f.write(b"A few words here. And a few more words.\n")
            want, _ = cli_json([name])
            self.assertEqual(veltrana.analyse(name), want[0])
            self.assertEqual(veltrana.analyse(os.fsdecode(name)), want[0])
            import pathlib

            self.assertEqual(veltrana.analyse(pathlib.Path(os.fsdecode(name))), want[0])


class ErrorsTest(unittest.TestCase):
    def test_unreadable_documents_raise_the_command_lines_message(self):
        with tempfile.TemporaryDirectory() as folder:
            binary = os.path.join(folder, "picture.txt")
            with open(binary, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00")
            damaged = os.path.join(folder, "cut.docx")
            with open(os.path.join(TEST_DATA, "docs", "pango_readme.docx"), "rb") as f:
                cut = f.read()[:300]
            with open(damaged, "wb") as f:
                f.write(cut)
            fifo = os.path.join(folder, "pipe.txt")
            os.mkfifo(fifo)
            cases = [
                ("missing", os.path.join(folder, "none.txt")),
                ("named pipe", fifo),
                ("binary", binary),
                ("damaged", damaged),
                ("locked pdf", os.path.join(TEST_DATA, "docs", "locked_hidden_words.pdf")),
            ]
            for name, path in cases:
                with self.subTest(name):
                    with self.assertRaises(veltrana.DocumentError) as raised:
                        veltrana.analyse(path)
                    self.assertEqual(str(raised.exception), cli_error(path))
                    self.assertIsInstance(raised.exception, OSError)
        # The command line walks a folder with -r; to the module it is no document.
        with self.assertRaises(veltrana.DocumentError) as raised:
            veltrana.analyse(TEST_DATA)
        self.assertEqual(str(raised.exception), "Cannot open file " + TEST_DATA + ": not a regular file")
        with self.assertRaises(veltrana.DocumentError) as raised:
            veltrana.analyse_bytes(b"\x00\x01\x02binary", "txt")
        self.assertEqual(str(raised.exception), "-: not a text document")

    def test_a_chapter_left_out_is_a_warning_beside_the_results(self):
        path = os.path.join(TEST_DATA, "docs", "chapter_left_out.epub")
        with self.assertWarns(UserWarning) as warned:
            report = veltrana.analyse(path)
        self.assertEqual(str(warned.warning), cli_error(path))
        self.assertGreater(report["stats"]["Words"], 0)

    def test_wrong_arguments(self):
        cases = [
            ("unknown type", lambda: veltrana.analyse_bytes(b"x", "exe"), ValueError),
            ("language", lambda: veltrana.analyse_text("x", language="xx"), ValueError),
            ("positional option", lambda: veltrana.analyse_text("x", False), TypeError),
            ("unknown option", lambda: veltrana.analyse_text("x", colour=True), TypeError),
            ("path of no kind", lambda: veltrana.analyse(42), TypeError),
            ("null byte in a path", lambda: veltrana.analyse(os.path.join(TEST_DATA, "docs") + "\0x"), ValueError),
            ("null byte among many", lambda: veltrana.analyse_many(["a.txt", "b\0.txt"]), ValueError),
        ]
        for name, call, error in cases:
            with self.subTest(name):
                self.assertRaises(error, call)


class ThreadsTest(unittest.TestCase):
    def test_threads_give_the_results_of_one(self):
        paths = [p for p in veltrana.find_documents(TEST_DATA) if not p.endswith("locked_hidden_words.pdf")]
        alone = {p: veltrana.analyse(p, scores=True, occurrences="the") for p in paths}
        results, failures = {}, []

        def work(offset):
            try:
                for k in range(len(paths)):
                    path = paths[(k + offset) % len(paths)]
                    results[(offset, path)] = veltrana.analyse(path, scores=True, occurrences="the")
            except Exception as e:  # reported by the main thread
                failures.append(e)

        threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])
        for (_, path), report in results.items():
            self.assertEqual(report, alone[path], path)
        self.assertEqual(len(results), 8 * len(paths))

    def test_many_documents_in_one_call(self):
        paths = veltrana.find_documents(TEST_DATA)
        missing = os.path.join(TEST_DATA, "missing.txt")
        paths.insert(3, missing)
        alone = []
        for path in paths:
            try:
                alone.append(veltrana.analyse(path, scores=True))
            except veltrana.DocumentError as e:
                alone.append(str(e))
        for jobs in (1, 4, 64):
            with self.subTest(jobs=jobs):
                results = veltrana.analyse_many(paths, jobs=jobs, scores=True)
                shown = [str(r) if isinstance(r, veltrana.DocumentError) else r for r in results]
                self.assertEqual(shown, alone)
                self.assertIsInstance(results[3], veltrana.DocumentError)
        self.assertEqual(veltrana.analyse_many([]), [])
        self.assertRaises(ValueError, veltrana.analyse_many, paths, jobs=0)


if __name__ == "__main__":
    unittest.main()
