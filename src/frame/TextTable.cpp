/*
 * Parses language tables, fills placeholders in texts and compares the tables with one another.
 * One scanner, ForEachPlaceholder, serves both Placeholders and Fill, so the names the check
 * compares are the ones that can be filled at run time. CheckTables gathers the keys of all
 * tables, judges document keys by their own rule, then checks the rest for presence, matching
 * placeholders and use.
 */
#include "frame/TextTable.h"

#include "platform/core/Json.h"

#include <cctype>

namespace text {

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> kLanguages = {"zh", "en"};
    return kLanguages;
}

bool IsLanguage(std::string_view code) {
    for (const std::string& l : Languages())
        if (l == code) return true;
    return false;
}

std::string LanguageList() {
    std::string out;
    for (const std::string& l : Languages()) out += (out.empty() ? "" : ", ") + l;
    return out;
}

bool ParseTable(std::string_view json, Table& out, std::string& error) {
    // Emptied here and again on a bad value, so a failed parse never leaves part of a table.
    out.clear();
    auto parsed = rt::ParseJsonObject(json, &error);
    if (!parsed) return false;
    for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) {
            error = "the text of \"" + key + "\" is not a string";
            out.clear();
            return false;
        }
        out[key] = value.get<std::string>();
    }
    return true;
}

namespace {
// Calls `each(name, begin, end)` for every "{name}" in `text` (name: letters,
// digits, '_'); [begin, end) spans the braces.
template <typename F>
void ForEachPlaceholder(std::string_view text, F each) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // `j` walks over the name and must stop on a closing brace; "{}" and "{a b}" stay plain
        // text. The cast matters because isalnum is undefined for negative values, which the bytes
        // of UTF-8 text can be as plain char.
        std::size_t j = i + 1;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
        if (j == i + 1 || j >= text.size() || text[j] != '}') continue;
        each(std::string(text.substr(i + 1, j - i - 1)), i, j + 1);
        // Resumes after the closing brace. A rejected opening brace moves the scan on by one
        // character only, so "{a{0}" still yields 0.
        i = j;
    }
}
}  // namespace

std::set<std::string> Placeholders(std::string_view text) {
    std::set<std::string> out;
    ForEachPlaceholder(text, [&](const std::string& name, std::size_t, std::size_t) { out.insert(name); });
    return out;
}

std::string Fill(std::string_view text, const std::map<std::string, std::string>& args) {
    std::string out;
    std::size_t done = 0;
    ForEachPlaceholder(text, [&](const std::string& name, std::size_t begin, std::size_t end) {
        auto it = args.find(name);
        // An unknown name leaves `done` where it was, so its braces are copied with the next
        // stretch of plain text. "{0} of {n}" with 0 -> 3 gives "3", sets done to 3, then appends
        // the tail " of {n}". Inserted values are not scanned again.
        if (it == args.end()) return;
        out.append(text.substr(done, begin - done));
        out += it->second;
        done = end;
    });
    out.append(text.substr(done));
    return out;
}

namespace {
std::string Braced(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "{" : " {") + n + "}";
    return out.empty() ? "none" : out;
}
}  // namespace

std::vector<std::string> CheckTables(const std::map<std::string, Table>& tables, const std::set<std::string>& usedKeys,
                                     const std::set<std::string>& documentKeys) {
    std::vector<std::string> issues;
    std::set<std::string> all;
    for (const auto& [lang, table] : tables)
        for (const auto& [key, value] : table) all.insert(key);
    for (const std::string& key : documentKeys) {
        for (const auto& [lang, table] : tables) {
            const bool has = table.count(key) != 0;
            if (lang == kDefaultLanguage && has)
                issues.push_back(lang + ": \"" + key + "\" is the configuration document's own text");
            if (lang != kDefaultLanguage && !has) issues.push_back(lang + ": lacks \"" + key + "\"");
        }
    }
    for (const std::string& key : all) {
        // Already judged above; here the default table would be reported for lacking a key it must
        // not have.
        if (documentKeys.count(key)) continue;
        const std::string* firstLang = nullptr;
        std::set<std::string> firstNames;
        for (const auto& [lang, table] : tables) {
            auto it = table.find(key);
            if (it == table.end()) {
                issues.push_back(lang + ": lacks \"" + key + "\"");
                continue;
            }
            std::set<std::string> names = Placeholders(it->second);
            // The first table holding the key sets the expected names. Map order puts "en" before
            // "zh", so a zh text with {0} against an en text with {0} and {1} is reported under
            // zh.
            if (!firstLang) {
                firstLang = &lang;
                firstNames = std::move(names);
            } else if (names != firstNames) {
                issues.push_back(lang + ": \"" + key + "\" has placeholders " + Braced(names) + ", " + *firstLang +
                                 " has " + Braced(firstNames));
            }
        }
        if (!usedKeys.count(key)) issues.push_back("\"" + key + "\" is used nowhere");
    }
    for (const std::string& key : usedKeys)
        if (!all.count(key)) issues.push_back("\"" + key + "\" is used but no table has it");
    return issues;
}

}  // namespace text
