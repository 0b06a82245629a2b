// Makes the English syllable table from the CMU Pronouncing Dictionary
// (see make_syllable_table.sh): reads "word syllables" lines on standard
// input and writes
//   TABLE     the words whose count the spelling rules get wrong, as C++
//             initialisers {"word", n}, sorted (the rules answer the rest);
//   HELD_OUT  "word n" for the words kept out of the table, one in
//             kHeldOutShare, to measure the rules on words they never saw;
//   PROSE     "word n" for the dictionary words of the given prose files,
//             the truth the tests measure the whole count against.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "scan/standard/english_syllable_rules.h"

namespace {

constexpr uint32_t kHeldOutShare = 20;

uint32_t Fnv1a(const std::string& word) {
    uint32_t h = 2166136261u;
    for (unsigned char c : word) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_syllable_table TABLE HELD_OUT PROSE [PROSE_FILE...] < word-count-lines\n";
        return 2;
    }
    std::map<std::string, int> dictionary;
    std::string word;
    int count = 0;
    while (std::cin >> word >> count) dictionary.emplace(word, count);
    std::ofstream table(argv[1]), heldOut(argv[2]), prose(argv[3]);
    for (const auto& [w, n] : dictionary) {
        if (Fnv1a(w) % kHeldOutShare == 0) {
            heldOut << w << ' ' << n << '\n';
        } else if (veltrana::EnglishRuleSyllables(w) != n) {
            table << "{\"" << w << "\", " << n << "},\n";
        }
    }
    std::set<std::string> proseWords;
    for (int k = 4; k < argc; ++k) {
        std::ifstream in(argv[k]);
        std::string current;
        char c;
        while (in.get(c)) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c == '\'' && !current.empty())) {
                current += static_cast<char>(c | 0x20);
                continue;
            }
            while (!current.empty() && current.back() == '\'') current.pop_back();
            if (!current.empty() && dictionary.contains(current)) proseWords.insert(current);
            current.clear();
        }
    }
    for (const std::string& w : proseWords) prose << w << ' ' << dictionary[w] << '\n';
    return 0;
}
