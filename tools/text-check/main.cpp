// text-check: refuses text tables that disagree. Every language of
// content/text/ must hold the same keys with the same placeholders, every key
// must be used and every key used must be there. The keys used are those the
// UI packages give ("textKey": "k", and the values of "textKey" gears) and
// those the code looks up with Tr("k") or TrKept("k"); a "refusal.<code>" key is used by the
// failure toast, which looks a backend refusal up by its code (ui/LobbyPieces.h),
// and so is every other "refusal." key, which it finds by the backend's words.
// The configuration tables' names and descriptions (data/ConfigTexts.h) are
// the document's own in the default language; every other language must
// have a "cfg.<table>.<id>.<member>" key for each one the shipped document
// (content/config/config.json) has, and no key for a row it lacks.
//
//   text-check [SOURCE_TREE]     exit 0 = the tables agree, 1 = problems (one line each)

#include "data/ConfigTexts.h"
#include "frame/TextTable.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

void KeysOfPackage(const rt::Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (k == "textKey" && v.is_string()) out.insert(v.get<std::string>());
            if (k == "textKey" && v.is_object())
                for (const auto& [page, key] : v.items())
                    if (key.is_string()) out.insert(key.get<std::string>());
            KeysOfPackage(v, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) KeysOfPackage(v, out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    fs::path tree = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    std::vector<std::string> problems;
    std::set<std::string> used;

    for (const auto& e : fs::recursive_directory_iterator(tree / "content" / "ui")) {
        if (e.path().extension() != ".json") continue;
        std::string text, error;
        if (!rt::ReadTextFile(e.path().string(), text)) {
            problems.push_back(e.path().string() + ": cannot be read");
            continue;
        }
        auto j = rt::ParseJsonObject(text, &error);
        if (!j) {
            problems.push_back(e.path().string() + ": " + error);
            continue;
        }
        KeysOfPackage(*j, used);
    }
    const std::regex lookup(R"(\bTr(?:Kept)?\(\s*"([A-Za-z0-9_.]+)\")");
    for (const auto& e : fs::recursive_directory_iterator(tree / "src")) {
        std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string body;
        if (!rt::ReadTextFile(e.path().string(), body)) {
            problems.push_back(e.path().string() + ": cannot be read");
            continue;
        }
        for (auto it = std::sregex_iterator(body.begin(), body.end(), lookup); it != std::sregex_iterator(); ++it)
            used.insert((*it)[1].str());
    }

    std::map<std::string, text::Table> tables;
    for (const std::string& lang : text::Languages()) {
        fs::path p = tree / "content" / "text" / (lang + ".json");
        std::string body, error;
        if (!fs::exists(p) || !rt::ReadTextFile(p.string(), body)) {
            problems.push_back(p.string() + ": missing");
            continue;
        }
        if (!text::ParseTable(body, tables[lang], error)) problems.push_back(p.string() + ": " + error);
    }
    // "refusal.<code>" keys are found by the refusal's code, the other
    // "refusal." keys by the backend's words (their Chinese text).
    const std::regex refusal(R"(refusal\.[0-9a-z_]+)");
    for (const auto& [lang, table] : tables)
        for (const auto& [key, value] : table)
            if (std::regex_match(key, refusal)) used.insert(key);
    // A refusal found by its words must still be words the backend sends: a
    // string in the backend's sources (server/srv) is its Chinese text.
    if (auto zh = tables.find(text::kDefaultLanguage); zh != tables.end() && fs::exists(tree / "server" / "srv")) {
        std::string sources;
        for (const auto& e : fs::recursive_directory_iterator(tree / "server" / "srv")) {
            const std::string ext = e.path().extension().string();
            std::string body;
            if ((ext == ".cpp" || ext == ".h") && rt::ReadTextFile(e.path().string(), body)) sources += body;
        }
        const std::regex byWords(R"(refusal\.[a-z_]+)");
        for (const auto& [key, value] : zh->second)
            if (std::regex_match(key, byWords) && sources.find("\"" + value + "\"") == std::string::npos)
                problems.push_back("\"" + key + "\": the backend never sends \"" + value + "\"");
    }
    std::set<std::string> documentKeys;
    {
        const fs::path p = tree / "content" / "config" / "config.json";
        std::string body, error;
        if (!rt::ReadTextFile(p.string(), body)) {
            problems.push_back(p.string() + ": cannot be read");
        } else if (auto doc = rt::ParseJsonObject(body, &error)) {
            documentKeys = config_text::KeysOf(*doc);
        } else {
            problems.push_back(p.string() + ": " + error);
        }
    }
    for (const std::string& line : text::CheckTables(tables, used, documentKeys)) problems.push_back(line);

    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (problems.empty())
        std::printf("text tables agree: %zu keys and %zu configuration texts in %zu languages\n", used.size(),
                    documentKeys.size(), tables.size());
    return problems.empty() ? 0 : 1;
}
