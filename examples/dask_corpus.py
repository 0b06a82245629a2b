#!/usr/bin/python3
"""Analyses a folder or glob of documents on a Dask cluster into one table.

    dask_corpus.py [--scheduler HOST:8786 | --workers N] [--csv] [--scores]
                   [--sentences] [--no-linebreak-sentences] [--occurrences WORD]
                   [--batch-size N] -o TABLE SOURCE...

SOURCE is a folder (read as veltrana-cli -r reads it), a file or a glob
pattern; TABLE gets JSON lines (or CSV with --csv) exactly as veltrana-cli
--json (--csv) writes them for the same documents. Without --scheduler the
run starts a local cluster of N worker processes on this machine.
"""

import argparse
import sys

from dask.distributed import Client, LocalCluster

import veltrana.dask


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sources", nargs="+", metavar="SOURCE", help="a folder, a file or a glob pattern")
    parser.add_argument("-o", "--output", required=True, metavar="TABLE", help="the table to write")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster")
    parser.add_argument("--workers", type=int, default=2, metavar="N", help="worker processes of a local cluster")
    parser.add_argument("--csv", action="store_true", help="write CSV instead of JSON lines")
    parser.add_argument("--scores", action="store_true", help="add the standard readability scores")
    parser.add_argument("--sentences", action="store_true", help="add every sentence with its counts and grade")
    parser.add_argument("--no-linebreak-sentences", action="store_true", help="line breaks do not end sentences")
    parser.add_argument("--occurrences", metavar="WORD", help="add the lines on which WORD occurs")
    parser.add_argument("--batch-size", type=int, default=veltrana.dask.DEFAULT_BATCH_SIZE, metavar="N",
                        help="documents per task")
    args = parser.parse_args(argv)

    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                     dashboard_address=":0"))
    with client:
        done, failed = veltrana.dask.analyse_corpus(
            client, args.sources, args.output, table_format="csv" if args.csv else "jsonl",
            batch_size=args.batch_size, scores=args.scores, sentences=args.sentences,
            linebreak_sentences=not args.no_linebreak_sentences, occurrences=args.occurrences)
    print(f"{done} documents analysed, {failed} could not be read", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
