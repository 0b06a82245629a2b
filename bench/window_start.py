#!/usr/bin/python3
"""Times the window start on the X server of DISPLAY: how long after its
start the main window shows its first frame, and how long until the
statistics of a document named on the command line are on screen. The
program prints both moments itself when VELTRANA_START_TIMES=1 (in
milliseconds of CLOCK_MONOTONIC, the clock of time.monotonic()).

  window_start.py [--poll] VELTRANA DOCUMENT [ROUNDS]

With --poll the moments are found from outside, for a program without the
timestamps (an older build): xdotool is asked every few milliseconds for a
visible window titled "Veltrana" and then for one titled "DOCUMENT -
Veltrana", which the window shows once the statistics are set. Polling
adds a few milliseconds to both moments; compare such figures only with
each other.

Each round starts the program in a runtime folder of its own (so that no
other instance answers), waits for both lines and ends it with SIGTERM,
which closes it as its close button does. Prints the medians and the
spread (lowest, highest) over the rounds, after one warm-up round."""
import os, re, signal, statistics, subprocess, sys, tempfile, time

args = sys.argv[1:]
poll = args[:1] == ["--poll"]
if poll:
    args = args[1:]
program, document = os.path.abspath(args[0]), os.path.abspath(args[1])
rounds = int(args[2]) if len(args) > 2 else 9


def visible(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def one_round():
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, VELTRANA_START_TIMES="1", XDG_RUNTIME_DIR=runtime)
        start = time.monotonic() * 1e3
        child = subprocess.Popen([program, document], env=env, stderr=subprocess.DEVNULL if poll else subprocess.PIPE, text=True)
        times = {}
        deadline = time.monotonic() + 20
        titles = {"window shown": "Veltrana",
                  "statistics shown": re.escape(os.path.basename(document)) + " - Veltrana"}
        while poll and len(times) < 2 and time.monotonic() < deadline:
            for what, title in titles.items():
                if what not in times and visible(title):
                    times[what] = time.monotonic() * 1e3 - start
                    # The title is the document's once the statistics are set.
                    if what == "statistics shown":
                        times.setdefault("window shown", times[what])
            time.sleep(0.002)
        while not poll and len(times) < 2 and time.monotonic() < deadline:
            line = child.stderr.readline()
            if not line:
                break
            for what in ("window shown", "statistics shown"):
                if line.startswith("veltrana: " + what + " at "):
                    times[what] = float(line.split(" at ")[1].split()[0]) - start
        child.send_signal(signal.SIGTERM)
        child.wait(timeout=20)
        return times


one_round()
results = [one_round() for _ in range(rounds)]
for what in ("window shown", "statistics shown"):
    values = [r[what] for r in results if what in r]
    if len(values) < len(results):
        print("%s: missing in %d of %d rounds" % (what, len(results) - len(values), len(results)))
    if values:
        print("%-17s median %6.1f ms  (%.1f to %.1f, %d rounds)" %
              (what, statistics.median(values), min(values), max(values), len(values)))
