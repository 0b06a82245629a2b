#!/usr/bin/python3
"""The Python module against veltrana-cli's batch on 1,000 small documents.

    PYTHONPATH=build/python bench/python_module_bench.py [CLI] [JOBS]

Makes 1,000 documents of about 2 KB from the corpus novel in a temporary
folder, then times, interleaved round by round (ROUNDS, default 7), the
command line's batch (veltrana-cli --json -j N FILE..., the reports written
to a pipe that is read) and the module on the same files: one thread calling
veltrana.analyse, N threads calling it, veltrana.analyse_many with N jobs
(dicts, as analyse gives) and veltrana.dask's batch of JSON lines, and the
batch with json.loads of its lines (what a Python program that runs the
command line does). Prints the median wall and CPU times and the median of
the paired ratios (to the bare batch; below 1 is faster).
"""

import concurrent.futures
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import veltrana
from veltrana import _veltrana

HERE = os.path.dirname(os.path.abspath(__file__))
CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "bin", "veltrana-cli")
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else 1
NOVEL = os.environ.get("VELTRANA_NOVEL", os.path.join(HERE, "..", "..", "shared", "corpus", "text", "big_1.9MB.txt"))
DOCUMENTS = 1000
DOCUMENT_BYTES = 2000
ROUNDS = int(os.environ.get("ROUNDS", "7"))


def make_documents(folder):
    with open(NOVEL, "rb") as f:
        text = f.read()
    paths = []
    for k in range(DOCUMENTS):
        start = (k * DOCUMENT_BYTES * 7) % (len(text) - DOCUMENT_BYTES)
        path = os.path.join(folder, f"doc{k:04}.txt")
        with open(path, "wb") as f:
            f.write(text[start : start + DOCUMENT_BYTES])
        paths.append(path)
    return paths


def cpu_self():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def cpu_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_cli(paths, parse=False):
    """The batch's times; with parse, the dicts made from its lines too, as
    a Python program that runs the command line would make them."""
    before, before_self = cpu_children(), cpu_self()
    start = time.perf_counter()
    out = subprocess.run([CLI, "--json", "-j", str(JOBS), *paths], capture_output=True, check=True).stdout
    if parse:
        [json.loads(line) for line in out.splitlines()]
    wall = time.perf_counter() - start
    assert out.count(b"\n") == len(paths)
    return wall, cpu_children() - before + cpu_self() - before_self


def run_module(call):
    before = cpu_self()
    start = time.perf_counter()
    call()
    return time.perf_counter() - start, cpu_self() - before


def module_one_thread(paths):
    return lambda: [veltrana.analyse(p) for p in paths]


def module_threads(paths):
    def call():
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            list(pool.map(veltrana.analyse, paths, chunksize=16))

    return call


def module_many(paths):
    return lambda: veltrana.analyse_many(paths, jobs=JOBS)


def module_json_lines(paths):
    encoded = [os.fsencode(p) for p in paths]
    return lambda: _veltrana._report_batch(encoded, "json", False)


def main():
    with tempfile.TemporaryDirectory() as folder:
        paths = make_documents(folder)
        peers = {
            "analyse(), one thread": module_one_thread(paths),
            f"analyse(), {JOBS} threads": module_threads(paths),
            f"analyse_many(jobs={JOBS})": module_many(paths),
            "JSON lines batch (veltrana.dask's task)": module_json_lines(paths),
        }
        peers["veltrana-cli and json.loads of its lines"] = None
        times = {"cli": []} | {name: [] for name in peers}
        for _ in range(ROUNDS + 1):  # the first round warms up
            times["cli"].append(run_cli(paths))
            times["veltrana-cli and json.loads of its lines"].append(run_cli(paths, parse=True))
            for name, call in peers.items():
                if call:
                    times[name].append(run_module(call))
        for series in times.values():
            del series[0]
        cli_wall = [w for w, _ in times["cli"]]
        cli_cpu = [c for _, c in times["cli"]]
        print(f"{DOCUMENTS} documents of {DOCUMENT_BYTES} bytes, {ROUNDS} rounds, -j {JOBS}")
        print(f"  veltrana-cli --json -j {JOBS}: wall {statistics.median(cli_wall) * 1000:.1f} ms, "
              f"cpu {statistics.median(cli_cpu) * 1000:.1f} ms")
        for name in peers:
            wall = [w for w, _ in times[name]]
            cpu = [c for _, c in times[name]]
            print(f"  {name}: wall {statistics.median(wall) * 1000:.1f} ms, cpu {statistics.median(cpu) * 1000:.1f} ms;"
                  f" / CLI: wall {statistics.median(a / b for a, b in zip(wall, cli_wall)):.2f},"
                  f" cpu {statistics.median(a / b for a, b in zip(cpu, cli_cpu)):.2f}")


if __name__ == "__main__":
    main()
