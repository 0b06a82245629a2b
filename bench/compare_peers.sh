#!/usr/bin/env bash
# Times whole runs of veltrana-cli --json against its peers on the same files
# and prints the ratios: `wc -w`, GNU `style` (Debian's diction package) and
# the word-count pipeline `tr | sort | uniq -c | sort -rn`; veltrana-cli's
# peak memory against the document's size; the same for the standard
# analysis (--json --scores) and of every other mode, on the novel and on a
# 200 MB text; a batch of 1,000 small documents through -r
# against `wc -w` over the same files, and -j 2 against -j 1; 1,000 small
# .docx documents against the same texts as .txt; the default
# thread count against -j 1 (and `wc -w`) on texts of 1, 3, 4.2, 8, 20 and
# 200 MB; the window start; and the difficult sentences view opened on the
# novel (bench/sentences_window_bench.cpp: on screen, and filled).
#
#   bench/compare_peers.sh [FILE...]
#
# Without files it uses the novel of the shared corpus, a 20 MB text made
# from it and a 2 MB RTF document made from it (all made in a temporary
# folder).
#
# The programs are started directly by a small timer (posix_spawn and
# wait4, no shell in between), every peer runs with LC_ALL=C, and the runs
# of the commands on a file are interleaved (one run of each in turn, every
# other round in the reverse order), so that a busy neighbour slows all of
# them alike. Each time is the median
# of RUNS runs (default 11) after one warm-up run, as wall time and as CPU
# time (user + system of every program of the command), which a loaded
# machine disturbs less; each ratio is the median of the ratios of the two
# programs' times in the same round.
#
# CALLGRIND=1 adds the instruction counts (valgrind --tool=callgrind) of
# the batch for veltrana-cli -j 1 and `wc -w`, which do not depend on the
# load of the machine.
#
# Uses build-release/bin/veltrana-cli (built here in Release mode when
# missing) unless VELTRANA_CLI names another one. BATCH=0 skips the batch,
# SIZES=0 the texts of many sizes (SIZES="1 20" chooses them, in MB),
# DOCX=0 the batch of 1,000 small .docx documents (read in the readers'
# sandbox; VELTRANA_CLI_BASE names another build to compare),
# MODES_MB=0 the peak memory of every mode (on the novel and a text of
# MODES_MB MB, 200 unless given), and
# WINDOW=0 the window start, which runs bench/window_start.py on an X
# server of its own (tools/on_x11.sh) with build/bin/veltrana or
# VELTRANA_WINDOW; SENTENCES=0 the sentences view, which runs
# build/bin/sentences_window_bench (or VELTRANA_SENTENCES_BENCH) offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${VELTRANA_CLI:-build-release/bin/veltrana-cli}
if [ ! -x "$cli" ]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANA_GUI=OFF -DVELTRANA_TESTS=OFF \
          -DVELTRANA_BENCH=OFF >/dev/null
    cmake --build build-release --target veltrana-cli >/dev/null
fi
novel=${VELTRANA_NOVEL:-../shared/corpus/text/big_1.9MB.txt}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$cli" "$novel" "$work" "${RUNS:-11}" "${BATCH:-1}" "${SIZES:-1 3 4.2 8 20 200}" "${CALLGRIND:-0}" \
    "${DOCX:-1}" "${MODES_MB:-200}" "$@" <<'PY'
import os, shutil, statistics, subprocess, sys, time

cli, novel, work, runs, batch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5] != "0"
sizes = [] if sys.argv[6] == "0" else sys.argv[6].split()
callgrind = sys.argv[7] == "1"
docx_batch = sys.argv[8] != "0"
modes_mb = None if sys.argv[9] == "0" else sys.argv[9]
files = sys.argv[10:]
cli = os.path.abspath(cli)
env = dict(os.environ, LC_ALL="C")


def spawn_pipeline(commands, path):
    """Starts the commands as a pipeline reading path, the last one writing to
    /dev/null; returns the process ids."""
    pids = []
    stdin = os.open(path, os.O_RDONLY)
    devnull = os.open(os.devnull, os.O_WRONLY)
    for k, argv in enumerate(commands):
        if k + 1 < len(commands):
            read_end, write_end = os.pipe()
        else:
            read_end, write_end = None, devnull
        actions = [(os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, write_end, 1),
                   (os.POSIX_SPAWN_DUP2, devnull, 2)]
        pids.append(os.posix_spawn(shutil.which(argv[0]) or argv[0], argv, env, file_actions=actions))
        os.close(stdin)
        if read_end is not None:
            os.close(write_end)
            stdin = read_end
    os.close(devnull)
    return pids


def run_once(commands, path):
    """Wall seconds of one run and the CPU seconds (user + system) of all its
    programs."""
    start = time.perf_counter()
    pids = spawn_pipeline(commands, path)
    cpu = 0.0
    for pid in pids:
        _, status, usage = os.wait4(pid, 0)
        cpu += usage.ru_utime + usage.ru_stime
    return time.perf_counter() - start, cpu


def peak_rss_kib(argv):
    """The peak RSS of a program as GNU time reports it. (The peak that wait4
    gives a child of this process counts this process's own memory, which a
    child keeps as its peak across exec.)"""
    report = os.path.join(work, "peak")
    run_once([["/usr/bin/time", "-f", "%M", "-o", report] + argv], os.devnull)
    return int(open(report).read().split()[-1])


def compare(path, candidates):
    """Interleaved runs of every candidate on path; the median wall and CPU
    seconds of each, and for each candidate the median over the rounds of its
    time divided by veltrana's in the same round (a busy neighbour slows both
    runs of a round alike, so the ratio varies less than the times do)."""
    times = {name: [] for name in candidates}
    cpus = {name: [] for name in candidates}
    for name, commands in candidates.items():
        run_once(commands, path)  # warm-up: the file and the programs in the page cache
    for round in range(runs):
        # Every other round in the reverse order, so that coming first or
        # last in a round favours no one.
        order = list(candidates.items())
        for name, commands in order if round % 2 == 0 else reversed(order):
            seconds, cpu = run_once(commands, path)
            times[name].append(seconds)
            cpus[name].append(cpu)
    median = lambda table: {name: statistics.median(t) for name, t in table.items()}
    paired = lambda table: {name: statistics.median(a / b for a, b in zip(t, table["veltrana"]))
                            for name, t in table.items()}
    return median(times), median(cpus), paired(times), paired(cpus)


def make_big_text(size):
    text = open(novel, "rb").read()
    path = os.path.join(work, "novel_x%d.txt" % (size // len(text) + 1))
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(text)
            written += len(text)
    return path


def make_rtf(size):
    """An RTF document of paragraphs of the novel with bold and italic runs,
    escapes and a font table, as a word processor writes it."""
    lines = [l for l in open(novel, "rb").read().decode("utf-8", "replace").splitlines() if l.strip()]
    path = os.path.join(work, "novel_%dMB.rtf" % (size >> 20))
    with open(path, "w", encoding="ascii", errors="replace") as out:
        out.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}\n")
        out.write("{\\colortbl;\\red0\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs24\n")
        written, k = 0, 0
        while written < size:
            words = lines[k % len(lines)].replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}").split(" ")
            if len(words) > 4:
                words[1] = "{\\b " + words[1] + "}"
                words[3] = "\\i " + words[3] + "\\i0"
            para = " ".join(words) + "\\par\n"
            out.write(para)
            written += len(para)
            k += 1
        out.write("}\n")
    return path


def make_batch(count):
    text = open(novel, "rb").read()
    folder = os.path.join(work, "batch")
    os.makedirs(folder)
    at = 0
    for k in range(count):
        size = 1000 + (k * 7919) % 40000  # 1 to 41 KB, about 20 MB in all
        if at + size > len(text):
            at = 0
        with open(os.path.join(folder, "doc%04d.txt" % k), "wb") as out:
            out.write(text[at:at + size])
        at += size
    return folder


def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"


have_style = shutil.which("style") is not None
if not have_style:
    print("note: 'style' is not installed (apt-get install diction); its column stays empty")
if not files:
    files = [novel, make_big_text(20 << 20), make_rtf(2 << 20)]

print("%-26s %9s %9s %9s %9s %8s %9s %9s %9s" %
      ("file", "veltrana", "wc -w", "style", "tr|sort", "vel/wc", "style/vel", "pipe/vel", "peak/size"))
for path in files:
    candidates = {
        "veltrana": [[cli, "--json", path]],
        "scores": [[cli, "--json", "--scores", path]],
        "wc": [["wc", "-w"]],
        "pipeline": [["tr", "-cs", "A-Za-z'", "\\n"], ["sort"], ["uniq", "-c"], ["sort", "-rn"]],
    }
    if have_style:
        candidates["style"] = [["style"]]
    wall, cpu, wall_ratio, cpu_ratio = compare(path, candidates)
    peak = peak_rss_kib(candidates["veltrana"][0]) if os.access("/usr/bin/time", os.X_OK) else 0
    size_kib = os.path.getsize(path) / 1024
    for label, median, paired in (("wall", wall, wall_ratio), ("cpu", cpu, cpu_ratio)):
        style = median.get("style", 0)
        print("%-26s %7.1fms %7.1fms %7s %7.1fms %8s %9s %9s %9s" % (
            (os.path.basename(path)[:21] + " " + label), median["veltrana"] * 1e3, median["wc"] * 1e3,
            "%.1fms" % (style * 1e3) if style else "-", median["pipeline"] * 1e3,
            "%.2f" % (1 / paired["wc"]), "%.2f" % paired["style"] if style else "-",
            "%.2f" % paired["pipeline"], ratio(peak, size_kib) if label == "wall" and peak else ""))
    scores_peak = peak_rss_kib(candidates["scores"][0]) if os.access("/usr/bin/time", os.X_OK) else 0
    for label, median, paired in (("wall", wall, wall_ratio), ("cpu", cpu, cpu_ratio)):
        print("%-26s %7.1fms  --scores: %.2f x wc -w%s" % (
            (os.path.basename(path)[:21] + " " + label), median["scores"] * 1e3, paired["scores"] / paired["wc"],
            ", peak %s x the size" % ratio(scores_peak, size_kib) if label == "wall" and scores_peak else ""))

if modes_mb:
    # Every mode's peak memory against the document's size, on the novel and
    # on a text of MODES_MB MB made from it; "over" leaves out what the
    # program takes for a document of one line (its code, tables and
    # threads), which the novel is not much larger than.
    tiny = os.path.join(work, "tiny.txt")
    with open(tiny, "w") as out:
        out.write("One short line.\n")
    big = os.path.join(work, "text_%sMB.txt" % modes_mb)
    text = open(novel, "rb").read()
    with open(big, "wb") as out:
        left = int(float(modes_mb) * 1e6)
        while left > 0:
            out.write(text[:left])
            left -= len(text)
    modes = [["--json"], ["--json", "--scores"], ["--scores"], ["--csv", "--scores"], ["--json", "--sentences"],
             ["--sentences"], ["--json", "--words"], ["--words"], ["--json", "--occurrences", "the"],
             ["--occurrences", "the"], ["--text"], ["--text", "--json"]]
    docs = [novel, big]
    print("peak memory of every mode (MB; x the document's size; over: x the size, less the peak for one line):")
    print("  %-28s" % "mode" + "".join("  %-30s" % os.path.basename(d)[:30] for d in docs))
    for mode in modes:
        base = peak_rss_kib([cli] + mode + [tiny])
        cells = []
        for doc in docs:
            peak = peak_rss_kib([cli] + mode + [doc])
            size_kib = os.path.getsize(doc) / 1024
            cells.append("%7.1f MB %6sx over %6sx" % (peak / 1024, ratio(peak, size_kib),
                                                       ratio(max(peak - base, 0), size_kib)))
        print("  %-28s" % " ".join(mode) + "".join("  %-30s" % c for c in cells))
    os.remove(big)


def instructions(argv):
    """The instructions that argv runs, as callgrind counts them."""
    out = os.path.join(work, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + argv, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in run.stderr.splitlines():
        if "refs:" in line:
            return int(line.split("refs:")[1].replace(",", ""))
    return 0


if batch:
    folder = make_batch(1000)
    names = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    total = sum(os.path.getsize(f) for f in names)
    wall, cpu, wall_ratio, cpu_ratio = compare(os.devnull, {
        "veltrana": [[cli, "--json", "-j1", "-r", folder]],
        "wc": [["wc", "-w"] + names],
        "-j2": [[cli, "--json", "-j2", "-r", folder]],
    })
    print("batch of 1000 documents (%.1f MB), medians of %d rounds:" % (total / 1e6, runs))
    print("  -j1 %.0f ms (cpu %.0f ms), wc -w %.0f ms (cpu %.0f ms): vel/wc %.2f wall, %.2f cpu" %
          (wall["veltrana"] * 1e3, cpu["veltrana"] * 1e3, wall["wc"] * 1e3, cpu["wc"] * 1e3,
           1 / wall_ratio["wc"], 1 / cpu_ratio["wc"]))
    print("  -j2 %.0f ms (cpu %.0f ms): throughput -j2/-j1 %.2f" %
          (wall["-j2"] * 1e3, cpu["-j2"] * 1e3, 1 / wall_ratio["-j2"]))
    if callgrind and shutil.which("valgrind"):
        vel, wc = instructions([cli, "--json", "-j1", "-r", folder]), instructions(["wc", "-w"] + names)
        print("  instructions (callgrind): -j1 %.0f M, wc -w %.0f M: vel/wc %.2f" % (vel / 1e6, wc / 1e6, vel / wc))

def make_docx_batch(count):
    """count small .docx documents (1 to 9 KB of the novel's text each), and
    the same texts as .txt files beside them."""
    import zipfile
    from xml.sax.saxutils import escape
    text = open(novel, "rb").read().decode("utf-8", "replace")
    folders = os.path.join(work, "docx"), os.path.join(work, "docx_text")
    for folder in folders:
        os.makedirs(folder)
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
             'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
             'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName='
             '"/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.'
             'document.main+xml"/></Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
            '2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    at = 0
    for k in range(count):
        size = 1000 + (k * 7919) % 8000
        if at + size > len(text):
            at = 0
        part = text[at:at + size]
        at += size
        body = "".join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % escape(p)
                       for p in part.split("\n\n") if p.strip())
        document = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
                    'wordprocessingml/2006/main"><w:body>%s</w:body></w:document>' % body)
        with zipfile.ZipFile(os.path.join(folders[0], "doc%04d.docx" % k), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("[Content_Types].xml", types)
            z.writestr("_rels/.rels", rels)
            z.writestr("word/document.xml", document)
        with open(os.path.join(folders[1], "doc%04d.txt" % k), "w", encoding="utf-8") as out:
            out.write(part)
    return folders


if docx_batch:
    # The readers' sandbox per document: .docx documents, each read in a
    # sandboxed child, against the same texts as .txt files, which the
    # program reads itself; VELTRANA_CLI_BASE adds another build's -j1 on
    # the .docx files (an older sandbox, say) to the same rounds.
    docx, plain = make_docx_batch(1000)
    candidates = {
        "veltrana": [[cli, "--json", "-j1", "-r", docx]],
        "-j2": [[cli, "--json", "-j2", "-r", docx]],
        "text": [[cli, "--json", "-j1", "-r", plain]],
        "text -j2": [[cli, "--json", "-j2", "-r", plain]],
    }
    base = os.environ.get("VELTRANA_CLI_BASE")
    if base:
        candidates["base"] = [[os.path.abspath(base), "--json", "-j1", "-r", docx]]
    wall, cpu, wall_ratio, cpu_ratio = compare(os.devnull, candidates)
    print("batch of 1000 small .docx against the same texts as .txt, medians of %d rounds:" % runs)
    for jobs, name, text_name in (("-j1", "veltrana", "text"), ("-j2", "-j2", "text -j2")):
        print("  %s .docx %.0f ms (cpu %.0f ms), .txt %.0f ms (cpu %.0f ms): sandbox and reader %.0f us a document" %
              (jobs, wall[name] * 1e3, cpu[name] * 1e3, wall[text_name] * 1e3, cpu[text_name] * 1e3,
               (wall[name] - wall[text_name]) * 1e3))
    if base:
        print("  %s -j1 %.0f ms: base/veltrana %.2f wall, %.2f cpu" %
              (base, wall["base"] * 1e3, wall_ratio["base"], cpu_ratio["base"]))

if sizes:
    print("texts of many sizes, the default threads (%d cores) against -j1 and wc -w:" % len(os.sched_getaffinity(0)))
    print("  %-8s %9s %9s %9s %9s %9s %9s" % ("size", "default", "-j1", "wc -w", "def/j1", "cpu d/j1", "def/wc"))
    text = open(novel, "rb").read()
    for size in sizes:
        path = os.path.join(work, "text_%sMB.txt" % size)
        with open(path, "wb") as out:
            left = int(float(size) * 1e6)
            while left > 0:
                out.write(text[:left])
                left -= len(text)
        wall, cpu, wall_ratio, cpu_ratio = compare(path, {
            "veltrana": [[cli, "--json", path]],
            "-j1": [[cli, "--json", "-j1", path]],
            "wc": [["wc", "-w"]],
        })
        print("  %-8s %7.1fms %7.1fms %7.1fms %9.2f %9.2f %9.2f" % (
            size + " MB", wall["veltrana"] * 1e3, wall["-j1"] * 1e3, wall["wc"] * 1e3, 1 / wall_ratio["-j1"],
            1 / cpu_ratio["-j1"], 1 / wall_ratio["wc"]))
        os.remove(path)

print("Ratios are medians over the rounds of the two programs' times in the same round.")
print("Targets: vel/wc at most 1.2 for one file and 1.0 for the batch, style/vel at least 15, peak/size under 4,")
print("--scores at most 2.5 x wc -w, every mode's peak under 3 x the document and under 100 MB for 200 MB,")
print("batch -j2/-j1 at least 1.7 (on an idle machine), def/j1 at most 1.0 at every size.")
PY

if [ "${WINDOW:-1}" != 0 ]; then
    window=${VELTRANA_WINDOW:-build/bin/veltrana}
    if [ -x "$window" ] && command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
        echo "window start (medians; the document is the novel):"
        VELTRANA_X11_TESTS=1 tools/on_x11.sh /usr/bin/python3 bench/window_start.py "$window" "$novel" "${RUNS:-11}"
    else
        echo "window start: skipped ($window, Xvfb or openbox missing)"
    fi
fi

if [ "${SENTENCES:-1}" != 0 ]; then
    sentences=${VELTRANA_SENTENCES_BENCH:-build/bin/sentences_window_bench}
    if [ -x "$sentences" ]; then
        echo "difficult sentences view on the novel (means of 10 openings; target: filled in under 300 ms):"
        VELTRANA_BENCH_DOCUMENT="$novel" QT_QPA_PLATFORM=offscreen "$sentences" 2>/dev/null | grep '^BM_' | sed 's/^/  /'
    else
        echo "difficult sentences view: skipped ($sentences missing)"
    fi
fi
