#pragma once
// The player-facing texts of the running game, in one language at a time
// (frame/TextTable.h reads the tables). Made by boot before any view opens.
//
// The language at start: --lang (SetCommandLineLanguage), else the one the
// player chose in the profile view (preferences "language"), else the first
// shipped one among the system's preferred languages (handed in by the app
// when it opens a window: tests, tools and headless runs state none), else
// Chinese.
//
// Text(key) never fails: a key the table lacks shows as the key itself and is
// logged once. A table that cannot be read or parsed falls back to the
// default language's, with one log line. Switch() changes the language at
// once, remembers it and raises GameEventType::LanguageChanged; package
// widgets with a "textKey" follow through rt::ui::Retext (the view manager),
// views that set texts in code do it again on the event.

#include "frame/Instance.h"
#include "frame/TextTable.h"
#include "platform/core/Component.h"

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

class TextManager : public rt::Component, public ManagerInstance<TextManager> {
public:
    static constexpr const char* kTypeName = "TextManager";
    static constexpr const char* kPreferenceKey = "language";
    std::string TypeName() const override { return kTypeName; }

    void OnCreate() override;

    const std::string& Language() const { return language_; }
    // The text of `key`; the key itself when the table lacks it (logged once).
    std::string Text(const std::string& key) const { return Kept(key); }
    // The same, kept by the manager until the language changes.
    const std::string& Kept(const std::string& key) const;
    // Whether the table has `key` (a lookup that has its own fallback).
    bool Has(const std::string& key) const { return table_.count(key) != 0; }
    // The text of `key`, else `fallback` (the missing key logged once).
    std::string TextOr(const std::string& key, const std::string& fallback) const;
    // Words written in the default language (a backend refusal's message) in
    // the language shown: as they are in the default language; elsewhere the
    // text of the key whose default-language text they are, else `otherwise`.
    std::string FromDefaultLanguage(const std::string& words, const std::string& otherwise) const;
    // The text with its placeholders filled: positional ({0}, {1}, ...) or named.
    std::string Format(const std::string& key, std::initializer_list<std::string> positional) const;
    std::string Format(const std::string& key, const std::map<std::string, std::string>& named) const;

    // Shows `language` from now on and remembers it; false (nothing changes)
    // for a language the game does not ship.
    bool Switch(const std::string& language);
    // Loads `language`'s table without remembering it or raising the event
    // (start-up, tests). A table that fails falls back to the default's.
    void Load(const std::string& language);

    // --lang: wins over the saved and the system language for this run.
    static void SetCommandLineLanguage(std::string language);
    // The system's preferred languages, most wanted first (rt::PreferredLanguages).
    static void SetSystemLanguages(std::vector<std::string> languages);
    // The start-up rule: command line, else saved, else the first shipped one
    // of the system's, else the default.
    static std::string ChooseLanguage(const std::string& commandLine, const std::string& saved,
                                      const std::vector<std::string>& system);
    // The running game's manager; without one (a tool, or a test of a pure
    // rule that shows a text) a table of the default language read once.
    static const TextManager& Current();

private:
    std::string language_;
    text::Table table_;
    text::Table defaultTable_;  // empty while the default language is shown
    mutable std::set<std::string> missingLogged_;
};

// Shorthands for views: Current()'s Text/Format.
std::string Tr(const std::string& key);
std::string Tr(const std::string& key, std::initializer_list<std::string> positional);
// The text as a C string, valid until the language changes.
const char* TrKept(const std::string& key);
