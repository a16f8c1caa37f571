// Stand-in for libFuzzer when the compiler has none (GCC builds): replays the seed
// corpus, then mutates the seeds (bytes and JSON structure) for a bounded time.
//   fuzz_<name> [--seconds N] [--seed N] CORPUS_DIR...
// A crash or sanitizer report fails the run like it would under libFuzzer.

#include "platform/core/Json.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver. C linkage gives it the plain name that
// libFuzzer also calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& s) { LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

// Mixes kinds of values, so a field can receive a type its reader does not expect, including text
// that looks like a list.
rt::Json RandomValue(std::mt19937_64& rng) {
    switch (rng() % 9) {
        case 0: return nullptr;
        // The cast comes before the subtraction because the random number is unsigned and would
        // wrap below zero. The range is -1000 to 999.
        case 1: return static_cast<std::int64_t>(rng() % 2000) - 1000;
        case 2: return static_cast<double>(rng() % 10000) / 7.0;
        case 3: return "";
        case 4: return "[]";
        case 5: return std::to_string(rng() % 100) + ";" + std::to_string(rng() % 100) + ";1;2";
        case 6: return rt::Json::array({rng() % 5, "x"});
        case 7: return rt::Json::object({{"1", rng() % 9}});
        default: return (rng() % 2) == 0;
    }
}

// Changes one value somewhere inside the tree.
void MutateTree(rt::Json& v, std::mt19937_64& rng, int depth = 0) {
    // Goes one level deeper three times out of four. A scalar, an empty container or depth 6 ends
    // the descent, and the value reached is replaced, which can be the root itself.
    if ((v.is_object() || v.is_array()) && !v.empty() && depth < 6 && rng() % 4 != 0) {
        auto it = v.begin();
        std::advance(it, static_cast<long>(rng() % v.size()));
        if (rng() % 8 == 0) {
            // key() is valid only for object iterators, so an array element is erased by its
            // index.
            if (v.is_object()) {
                v.erase(it.key());
            } else {
                v.erase(static_cast<std::size_t>(std::distance(v.begin(), it)));
            }
            return;
        }
        // Arrays can also grow by a copy of the chosen element; objects go on to the descent.
        if (v.is_array() && rng() % 8 == 0) {
            v.push_back(*it);
            return;
        }
        MutateTree(*it, rng, depth + 1);
        return;
    }
    v = RandomValue(rng);
}

// Works on its own copy, so the seed stays unchanged for later runs. One to four edits are applied
// in a row.
std::string MutateBytes(std::string s, std::mt19937_64& rng) {
    static const char* tokens[] = {"{", "}", "[", "]", "\"", ",", ":", "0", "-1", "1e99", "null", "\\u0000", ";"};
    int n = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) {
        // An earlier edit may have emptied the string, and a modulo by size 0 must be avoided.
        std::size_t pos = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 4) {
            case 0:
                if (!s.empty()) s[pos] = static_cast<char>(rng() % 256);
                break;
            case 1: s.insert(pos, tokens[rng() % (sizeof(tokens) / sizeof(tokens[0]))]); break;
            case 2:
                // erase stops at the end of the string, so a count that is too large is harmless:
                // at position 5 of 6 bytes it removes one.
                if (!s.empty()) s.erase(pos, 1 + rng() % 8);
                break;
            default: s = s.substr(0, pos); break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    std::uint64_t seed = 1;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option without a value falls through to the directory test; arguments that match
        // nothing are ignored.
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::filesystem::is_directory(a)) {
            for (const auto& e : std::filesystem::directory_iterator(a)) {
                // Binary mode keeps the seed's bytes exactly as stored.
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                seeds.push_back(ss.str());
            }
        }
    }
    // The loop below takes a modulo by the number of seeds, so there must be at least one.
    if (seeds.empty()) seeds.push_back("{}");
    // Seeds run unchanged before the clock starts, so even a limit of 0 seconds replays the
    // corpus.
    for (const auto& s : seeds) Run(s);

    // A fixed seed repeats the random sequence, but the number of runs depends on the time, and
    // the directory order decides which index a file gets.
    std::mt19937_64 rng(seed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < until) {
        const std::string& base = seeds[rng() % seeds.size()];
        if (rng() % 2 == 0) {
            // Structure-aware: a line-separated seed is mutated line by line.
            std::string out;
            std::stringstream lines(base);
            std::string line;
            bool first = true;
            while (std::getline(lines, line)) {
                std::optional<rt::Json> tree;
                try {
                    // A line that does not parse leaves tree empty and is passed on as it is.
                    tree = rt::ParseJson(line);
                } catch (const rt::Json::exception&) {
                }
                // About half of the parsed lines are changed, one to three times, so valid and
                // altered lines mix in one input.
                if (tree && rng() % 2 == 0) {
                    for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) MutateTree(*tree, rng);
                    line = rt::Dump(*tree);
                }
                // The newline goes between lines only, so one at the very end of the seed is lost.
                out += (first ? "" : "\n") + line;
                first = false;
            }
            Run(out);
        } else {
            Run(MutateBytes(base, rng));
        }
        ++runs;
    }
    // Reached only when no run has ended the process.
    std::printf("fuzz: %ld runs in %.0f s, no crash\n", runs, seconds);
    return 0;
}
