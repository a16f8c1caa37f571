#pragma once
// One language's player-facing texts: content/text/<lang>.json, a flat JSON
// object of key -> text. A text may hold placeholders, "{0}" or "{name}",
// filled when it is shown. The checks the shipped tables must pass (same
// keys in every language, every key used, the same placeholders in every
// language) live here too, so the game and the check read tables one way.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace text {

using Table = std::map<std::string, std::string>;

// The languages the game ships, the default (the game's own language) first.
const std::vector<std::string>& Languages();
inline constexpr const char* kDefaultLanguage = "zh";
bool IsLanguage(std::string_view code);
// "zh, en": for messages that list the choices.
std::string LanguageList();

// Parses a table's file text. False with the reason (not an object, a value
// that is not a string, bad JSON).
bool ParseTable(std::string_view json, Table& out, std::string& error);

// The placeholder names of a text, without braces: "{0} of {name}" -> {"0", "name"}.
std::set<std::string> Placeholders(std::string_view text);
// Replaces each "{name}" that `args` holds; others are left as they stand.
std::string Fill(std::string_view text, const std::map<std::string, std::string>& args);

// What is wrong with a set of tables (language -> table) against the keys the
// game uses: a key one table has and another lacks, a key nothing uses, a
// key used that no table has, placeholders that differ between languages.
// `documentKeys` are texts the configuration document writes in the default
// language: every other table must have each, the default's must not.
// One line per fault, in a stable order; empty when the tables agree.
std::vector<std::string> CheckTables(const std::map<std::string, Table>& tables, const std::set<std::string>& usedKeys,
                                     const std::set<std::string>& documentKeys = {});

}  // namespace text
