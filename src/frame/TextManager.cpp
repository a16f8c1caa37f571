/*
 * Loads one language's texts and answers lookups by key from them. At creation the manager picks a
 * language, loads its table and hooks itself into the UI's text lookup; a later switch uses the
 * same load, then saves the choice and raises the event. Kept and TextOr share one set of missing
 * keys, which limits the log to one line per key. A load replaces the tables and empties that set,
 * so references and C strings taken earlier end there.
 */
#include "frame/TextManager.h"

#include "frame/EventManager.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/TextKeys.h"

namespace {
// Static storage instead of members, because the start-up inputs can be set before a manager
// exists. OnCreate reads them, so a value set later does not change the language shown.
std::string& CommandLineLanguage() {
    static std::string language;
    return language;
}

std::vector<std::string>& SystemLanguages() {
    static std::vector<std::string> languages;
    return languages;
}

// On an unreadable file `out` keeps its old contents; after a failed parse it is empty. Load
// therefore clears the table itself when no read succeeds.
bool ReadTable(const std::string& language, text::Table& out, std::string& error) {
    std::string path = rt::Paths::Join(rt::Paths::Content(), "text/" + language + ".json");
    std::string body;
    if (!rt::ReadTextFile(path, body)) {
        error = path + " cannot be read";
        return false;
    }
    if (!text::ParseTable(body, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
}  // namespace

void TextManager::SetCommandLineLanguage(std::string language) { CommandLineLanguage() = std::move(language); }

void TextManager::SetSystemLanguages(std::vector<std::string> languages) { SystemLanguages() = std::move(languages); }

std::string TextManager::ChooseLanguage(const std::string& commandLine, const std::string& saved,
                                        const std::vector<std::string>& system) {
    // Codes must match a shipped one exactly, and an unknown one falls through to the next source:
    // "fr" on the command line with "en" saved gives "en".
    if (text::IsLanguage(commandLine)) return commandLine;
    if (text::IsLanguage(saved)) return saved;
    for (const std::string& s : system)
        if (text::IsLanguage(s)) return s;
    return text::kDefaultLanguage;
}

void TextManager::OnCreate() {
    StoreInstance(this);
    rt::KeyValueStore& prefs = rt::KeyValueStore::Default();
    Load(ChooseLanguage(CommandLineLanguage(), prefs.GetString(kPreferenceKey), SystemLanguages()));
    // The lambda asks for the manager on each call instead of capturing `this`, so it holds no
    // pointer that could outlive it.
    rt::ui::SetTextLookup([](const std::string& key) {
        const TextManager* texts = TextManager::Existing();
        return texts ? texts->Text(key) : key;
    });
}

void TextManager::Load(const std::string& language) {
    std::string error;
    if (ReadTable(language, table_, error)) {
        language_ = language;
    } else if (language != text::kDefaultLanguage && ReadTable(text::kDefaultLanguage, table_, error)) {
        rt::LogError(rt::Cat("texts: ", error, "; showing ", text::kDefaultLanguage, " instead"));
        language_ = text::kDefaultLanguage;
    } else {
        rt::LogError(rt::Cat("texts: ", error, "; texts show as their keys"));
        table_.clear();
        language_ = language;
    }
    // The default language's table, to find the backend's words (written in it) by their text.
    if (language_ == text::kDefaultLanguage) {
        defaultTable_.clear();
    } else if (std::string ignored; !ReadTable(text::kDefaultLanguage, defaultTable_, ignored)) {
        defaultTable_.clear();
    }
    missingLogged_.clear();
    rt::LogInfo(rt::Cat("texts: language ", language_, ", ", table_.size(), " texts"));
}

std::string TextManager::FromDefaultLanguage(const std::string& words, const std::string& otherwise) const {
    if (language_ == text::kDefaultLanguage) return words;
    // Searches by text, not by key. When several keys share the same words, the first in key order
    // that the shown table also has wins.
    for (const auto& [key, text] : defaultTable_) {
        if (text != words) continue;
        auto it = table_.find(key);
        if (it != table_.end()) return it->second;
    }
    return otherwise;
}

bool TextManager::Switch(const std::string& language) {
    if (!text::IsLanguage(language)) return false;
    Load(language);
    rt::KeyValueStore::Default().SetString(kPreferenceKey, language);
    // Raised after the load, so listeners that fetch their texts again get the new ones.
    EventManager::GameEventRun(GameEventType::LanguageChanged);
    return true;
}

const std::string& TextManager::Kept(const std::string& key) const {
    auto it = table_.find(key);
    if (it != table_.end()) return it->second;
    // insert gives the stored element whether or not the key was new, and set elements stay in
    // place as others are added. The returned reference thus does not depend on the caller's
    // `key`.
    auto [missing, first] = missingLogged_.insert(key);
    if (first) rt::LogWarn(rt::Cat("texts: no \"", key, "\" in ", language_));
    return *missing;
}

std::string TextManager::TextOr(const std::string& key, const std::string& fallback) const {
    auto it = table_.find(key);
    if (it != table_.end()) return it->second;
    if (missingLogged_.insert(key).second) rt::LogWarn(rt::Cat("texts: no \"", key, "\" in ", language_));
    return fallback;
}

std::string TextManager::Format(const std::string& key, std::initializer_list<std::string> positional) const {
    std::map<std::string, std::string> named;
    int i = 0;
    for (const std::string& v : positional) named[std::to_string(i++)] = v;
    return Format(key, named);
}

std::string TextManager::Format(const std::string& key, const std::map<std::string, std::string>& named) const {
    return text::Fill(Text(key), named);
}

const TextManager& TextManager::Current() {
    if (const TextManager* t = Existing()) return *t;
    // Kept for the program's life: texts handed out as C strings stay valid.
    static const TextManager* const standalone = [] {
        // Load alone, not OnCreate: this copy reads no preference and leaves the UI lookup as it
        // is.
        auto* t = new TextManager;
        t->Load(text::kDefaultLanguage);
        return t;
    }();
    return *standalone;
}

std::string Tr(const std::string& key) { return TextManager::Current().Text(key); }

std::string Tr(const std::string& key, std::initializer_list<std::string> positional) {
    return TextManager::Current().Format(key, positional);
}

const char* TrKept(const std::string& key) { return TextManager::Current().Kept(key).c_str(); }
