#!/bin/sh
# Remakes the English syllable table, its held-out test words and the prose
# truth from the CMU Pronouncing Dictionary (npm package
# cmu-pronouncing-dictionary, whose licence is committed beside the table).
# Run it after a change to the spelling rules; needs npm, node and g++.
#   tools/make_syllable_table.sh [PROSE_FILE...]   (default: the corpus novel)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=3.0.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ $# -gt 0 ] || set -- "$root/../shared/corpus/text/austen_pride_and_prejudice.txt"

(cd "$work" && npm pack --silent "cmu-pronouncing-dictionary@$version" >/dev/null && tar xzf ./*.tgz)
# One "word syllables" line per word: its first pronunciation only (variants
# are "word(2)"), a syllable per phoneme with a stress digit, words of
# letters and apostrophes only.
node --input-type=module -e "
import { dictionary } from '$work/package/index.js';
for (const [word, phones] of Object.entries(dictionary)) {
  if (!/^[a-z][a-z']*\$/.test(word)) continue;
  console.log(word + ' ' + phones.split(' ').filter(p => /[0-9]/.test(p)).length);
}" >"$work/words.txt"

g++ -std=c++20 -O2 -I"$root/src" "$root/tools/make_syllable_table.cpp" \
    "$root/src/scan/standard/english_syllable_rules.cpp" -o "$work/make_syllable_table"
mkdir -p "$root/tests/data/syllables"
"$work/make_syllable_table" "$root/src/scan/standard/english_syllable_table.inc" \
    "$root/tests/data/syllables/english_held_out.txt" "$root/tests/data/syllables/english_prose_truth.txt" \
    "$@" <"$work/words.txt"
cp "$work/package/license" "$root/src/scan/standard/cmu_pronouncing_dictionary_license.txt"
wc -l "$root/src/scan/standard/english_syllable_table.inc" "$root/tests/data/syllables/english_held_out.txt" \
    "$root/tests/data/syllables/english_prose_truth.txt"
