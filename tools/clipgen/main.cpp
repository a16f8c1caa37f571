// clipgen: synthesises the game's clips from their recipes at build time.
//
//   clipgen --out DIR [--plot DIR] [--prune] [--stamp FILE] [--strict] RECIPE.json...
//
// Each recipe content/sound/<clip>.json becomes DIR/<clip>.wav. A recipe that
// fails is reported on one line naming its file and key, and the others are
// still made (with --strict the run then fails). --prune removes clips whose
// recipe is gone; --plot writes a waveform and spectrogram PNG per clip.

#include "Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string outDir, plotDir, stamp;
    bool prune = false, strict = false;
    std::vector<std::string> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "clipgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--out") value(outDir);
        else if (a == "--plot") value(plotDir);
        else if (a == "--stamp") value(stamp);
        else if (a == "--prune") prune = true;
        else if (a == "--strict") strict = true;
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "clipgen: unknown option %s\n", a.c_str());
            return 2;
        } else recipes.push_back(a);
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: clipgen --out DIR [--plot DIR] [--prune] [--stamp FILE] [--strict] RECIPE.json...\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!plotDir.empty()) fs::create_directories(plotDir, ec);

    std::set<std::string> names;
    int made = 0, failed = 0;
    for (const std::string& path : recipes) {
        const std::string name = fs::path(path).stem().string();
        names.insert(name);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        clipgen::Json recipe;
        try {
            recipe = clipgen::Json::parse(text.str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "clipgen: %s: not JSON: %s\n", path.c_str(), e.what());
            ++failed;
            continue;
        }
        clipgen::Stereo clip;
        if (!clipgen::Render(recipe, clip, error)) {
            std::fprintf(stderr, "clipgen: %s: %s\n", path.c_str(), error.c_str());
            ++failed;
            continue;
        }
        const std::string wav = (fs::path(outDir) / (name + ".wav")).string();
        if (!clipgen::WriteWav(wav, clip, error) ||
            (!plotDir.empty() && !clipgen::WritePlot((fs::path(plotDir) / (name + ".png")).string(), clip, error))) {
            std::fprintf(stderr, "clipgen: %s: %s\n", path.c_str(), error.c_str());
            ++failed;
            continue;
        }
        ++made;
    }
    if (prune) {
        for (const auto& entry : fs::directory_iterator(outDir, ec)) {
            if (entry.path().extension() == ".wav" && !names.count(entry.path().stem().string())) {
                fs::remove(entry.path(), ec);
            }
        }
    }
    std::printf("clipgen: %d clips made, %d failed\n", made, failed);
    if (!stamp.empty()) std::ofstream(stamp) << made << " clips\n";
    return strict && failed ? 1 : 0;
}
