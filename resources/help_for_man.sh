#!/bin/sh
# Runs a program with the arguments given and writes its output as help2man
# reads it: a usage wrapped over several lines ("usage: PROGRAM ..." and
# indented lines after it) becomes one "Usage:" line, the synopsis.
# help_for_man.sh PROGRAM --help
"$@" | awk '
    NR == 1 && /^usage: / { usage = substr($0, 8); joining = 1; next }
    joining && /^ / { sub(/^ +/, ""); usage = usage " " $0; next }
    joining { print "Usage: " usage; joining = 0 }
    { print }
    END { if (joining) print "Usage: " usage }'
