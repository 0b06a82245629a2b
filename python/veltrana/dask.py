"""Analysing a corpus on a Dask cluster.

analyse_corpus(client, sources, output) finds the documents as
``veltrana-cli -r`` does, hands them to the cluster's workers in batches and
writes one table, JSON lines or CSV, exactly as ``veltrana-cli --json`` or
``--csv`` writes it for the same files: the reports in the order of the
files, one after another as their batches finish. The workers need the
veltrana module and must see the documents at the same paths (a shared file
system).
"""

import os
import sys

from . import _veltrana, find_documents

#: The table formats and the command line's names for them.
FORMATS = {"jsonl": "json", "csv": "csv"}

#: Documents a task analyses, so that small documents do not drown in the
#: cluster's cost of a task.
DEFAULT_BATCH_SIZE = 32


def _report_batch(paths, table_format, options):
    return _veltrana._report_batch([os.fsencode(p) for p in paths], FORMATS[table_format], False, **options)


def _header(table_format, options):
    return _veltrana._report_batch([], FORMATS[table_format], True, **options)[0]


def analyse_corpus(client, sources, output, *, table_format="jsonl", batch_size=DEFAULT_BATCH_SIZE, errors=None,
                   **options):
    """Analyses the documents of sources on client's cluster into output.

    sources: folders, files or glob patterns (see veltrana.find_documents);
    output: a path or a text file open for writing; table_format: "jsonl" or
    "csv"; options: those of veltrana.analyse. The errors of documents that
    could not be read go to errors (sys.stderr by default) as veltrana-cli
    writes them, and the others are still analysed. Returns the number of
    documents analysed and the number that could not be read.
    """
    if table_format not in FORMATS:
        raise ValueError("table_format must be one of " + ", ".join(FORMATS))
    if batch_size < 1:
        raise ValueError("batch_size must be at least 1")
    errors = errors or sys.stderr
    # Checked here, before any work is sent: a wrong option raises at once.
    header = _header(table_format, options)
    paths = find_documents(*sources)
    batches = [paths[k : k + batch_size] for k in range(0, len(paths), batch_size)]
    futures = client.map(_report_batch, batches, table_format=table_format, options=options, pure=False)
    failed = 0
    with _opened(output) as out:
        out.write(header)
        for future in futures:
            reports, batch_errors = future.result()
            out.write(reports)
            for _path, message, is_error in batch_errors:
                errors.write("veltrana-cli: " + message + "\n")
                failed += is_error
            future.release()
    return len(paths) - failed, failed


class _opened:
    """A path opened for writing, or a file object left open."""

    def __init__(self, output):
        self._given = output if hasattr(output, "write") else None
        self._path = None if self._given else output
        self._file = None

    def __enter__(self):
        if self._given:
            return self._given
        self._file = open(self._path, "w", encoding="utf-8", newline="")
        return self._file

    def __exit__(self, *exc):
        if self._file:
            self._file.close()
