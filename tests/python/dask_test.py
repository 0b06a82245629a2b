"""The corpus on a local Dask cluster of two worker processes gives the
table that veltrana-cli -r writes for the same folder, byte for byte."""

import io
import os
import subprocess
import sys
import tempfile
import unittest

from dask.distributed import Client, LocalCluster

import veltrana.dask

CLI = os.environ["VELTRANA_CLI"]
TEST_DATA = os.environ["VELTRANA_TEST_DATA"]
EXAMPLE = os.environ["VELTRANA_DASK_EXAMPLE"]


def cli_run(args):
    run = subprocess.run([CLI, "-r", *args], capture_output=True, check=False)
    return run.stdout.decode(), run.stderr.decode()


class DaskCorpusTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0")
        cls.client = Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def test_tables_equal_the_command_lines_batch(self):
        # Small batches, so that both workers get several and the order of
        # their results matters.
        cases = [
            ("json lines", "jsonl", {}, ["--json"]),
            ("csv with scores", "csv", {"scores": True}, ["--csv", "--scores"]),
            ("json lines, sentences and occurrences", "jsonl", {"sentences": True, "occurrences": "the"},
             ["--json", "--sentences", "--occurrences", "the"]),
        ]
        for name, table_format, options, args in cases:
            with self.subTest(name):
                table, errors = io.StringIO(), io.StringIO()
                done, failed = veltrana.dask.analyse_corpus(self.client, [TEST_DATA], table, table_format=table_format,
                                                            batch_size=3, errors=errors, **options)
                want_table, want_errors = cli_run([*args, TEST_DATA])
                self.assertEqual(table.getvalue(), want_table)
                self.assertEqual(errors.getvalue(), want_errors)
                # A warning (a chapter left out) is no failure.
                warnings = [line for line in want_errors.splitlines() if " left out: " in line]
                self.assertEqual(failed, want_errors.count("\n") - len(warnings))
                self.assertEqual(done + failed, len(veltrana.find_documents(TEST_DATA)))

    def test_glob_of_files(self):
        table = io.StringIO()
        pattern = os.path.join(TEST_DATA, "**", "*.rtf")
        veltrana.dask.analyse_corpus(self.client, [pattern], table, table_format="csv", errors=io.StringIO())
        files = sorted(veltrana.find_documents(pattern))
        self.assertGreater(len(files), 5)
        self.assertEqual(table.getvalue(), subprocess.run([CLI, "--csv", *files], capture_output=True).stdout.decode())

    def test_wrong_options_raise_before_any_work(self):
        for name, kwargs in [("format", {"table_format": "xml"}), ("language", {"language": "xx"})]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    veltrana.dask.analyse_corpus(self.client, [TEST_DATA], io.StringIO(), **kwargs)

    def test_example_script_on_its_own_cluster(self):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "table.csv")
            run = subprocess.run([sys.executable, EXAMPLE, "--workers", "2", "--csv", "-o", table, TEST_DATA],
                                 capture_output=True, check=False)
            want_table, want_errors = cli_run(["--csv", TEST_DATA])
            self.assertEqual(run.returncode, 1 if want_errors else 0, run.stderr)
            with open(table, encoding="utf-8", newline="") as f:
                self.assertEqual(f.read(), want_table)
            self.assertIn(want_errors, run.stderr.decode())


if __name__ == "__main__":
    unittest.main()
