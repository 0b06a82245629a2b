"""Readability statistics of documents, as veltrana-cli reports them.

analyse(path), analyse_bytes(data, type) and analyse_text(text) give the
dict of the object that ``veltrana-cli --json`` writes for the same document
and options; a document that cannot be read raises DocumentError with the
command line's message. The work runs without the interpreter's lock, so
threads analyse documents side by side.

Options, keyword only: linebreak_sentences (True), scores, sentences,
occurrences (a word). words and language belong to the standard word
analysis and raise ValueError in this build.
"""

import glob
import os
import stat

import json

from . import _veltrana
from ._veltrana import DocumentError, analyse, analyse_bytes, analyse_text, is_document_name

__all__ = [
    "DocumentError",
    "analyse",
    "analyse_bytes",
    "analyse_many",
    "analyse_text",
    "find_documents",
    "is_document_name",
]


def analyse_many(paths, *, jobs=1, **options):
    """The reports of many documents, analysed jobs at a time in one call.

    Gives a list in the order of paths: for each document the dict that
    analyse() gives, or, for one that could not be read, the DocumentError
    that analyse() would raise (not raised). Faster than analyse() in a loop
    for many small documents; options are those of analyse().
    """
    results = _veltrana._analyse_many([os.fsencode(p) for p in paths], jobs, **options)
    return [json.loads(report) if not error else DocumentError(error) for report, error in results]


def _walk(folder, found, visited):
    info = os.stat(folder)
    # A folder reached a second time (a link loop) is not entered again.
    if (info.st_dev, info.st_ino) in visited:
        return
    visited.add((info.st_dev, info.st_ino))
    names = sorted(name for name in os.listdir(folder) if not name.startswith(b"."))
    prefix = folder if folder.endswith(b"/") else folder + b"/"
    for name in names:
        path = prefix + name
        try:
            entry = os.stat(path)
        except OSError:
            continue  # a dangling link or a file gone meanwhile
        if stat.S_ISDIR(entry.st_mode):
            _walk(path, found, visited)
        elif stat.S_ISREG(entry.st_mode) and is_document_name(name):
            found.append(path)


def find_documents(*sources):
    """The documents that ``veltrana-cli -r SOURCE...`` reads, in its order.

    A folder gives every document below it of a type Veltrana reads, in
    sorted path order, hidden files and folders left out, no folder entered
    twice; a file is taken as it is; anything else is taken as a glob pattern
    (``**`` reaches into folders), its matches in sorted order. Paths come back
    as str when the source was a str, else as bytes.
    """
    found = []
    for source in sources:
        as_text = isinstance(source, str)
        raw = os.fsencode(source)
        if os.path.isdir(raw):
            paths = []
            _walk(raw, paths, set())
        elif os.path.exists(raw):
            paths = [raw]
        else:
            paths = sorted(glob.glob(raw, recursive=True))
        found.extend([os.fsdecode(p) for p in paths] if as_text else paths)
    return found
