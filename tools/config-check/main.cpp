// config-check FILE [--app-setting FILE] [--content DIR]
// Checks every rule the game relies on in a configuration document, and every
// template and icon name it refers to against the content, and prints one
// line per problem: table, row (its own key), key and what is wrong, in English
// and in the document's Chinese.

#include "schema/ConfigFields.h"
#include "data/ConfigNames.h"
#include "data/ConfigRules.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Returns 2 so that main can answer a bad command line with return Usage(). The --help branch
// calls it too, drops the result and returns 0. The text goes to stderr in both cases.
int Usage() {
    std::fprintf(stderr,
                 "usage: config-check CONFIG.json [--app-setting APP_SETTING.json] [--content DIR]\n"
                 "  Checks a configuration document (and the remote settings) the game will load,\n"
                 "  and every template and icon it names against the content folder (default: the\n"
                 "  repository's content/, with the icons the build drew; $ARENA_GENERATED_DIR\n"
                 "  names another build's).\n"
                 "  Each problem is one line: TABLE [row ROW] [key KEY]: reason in English | 中文.\n"
                 "  ROW is the row's own key as the document writes it (\"id\"; \"type\" in roleConfig,\n"
                 "  propsConfig, roguelikeConfig and talent; \"name\" in aiNameConfig; \"level\" in\n"
                 "  level_stage), or #N, the N-th record counting from 1, for a record without one.\n"
                 "  One cause gives one line: a table missing is not reported again by every rule\n"
                 "  that looks its rows up.\n"
                 "  Exit status: 0 no problem, 1 problems found (one line each), 2 unreadable input.\n");
    return 2;
}

// One line per issue on stdout, in the order the list holds them. The problem count and the read
// failures go to stderr, so piped output holds just the issue lines when there are any.
void Print(const cfg::IssueList& issues) {
    for (const auto& i : issues.Items()) std::printf("%s\n", i.Line().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath, settingsPath, contentDir = rt::Paths::Content();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option with a value matches only when another argument follows it. A trailing
        // --app-setting therefore falls through to the last branch and ends in the usage text with
        // status 2.
        if (a == "--app-setting" && i + 1 < argc) {
            settingsPath = argv[++i];
        } else if (a == "--content" && i + 1 < argc) {
            contentDir = argv[++i];
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && configPath.empty()) {
            // The first bare argument is the document. A second one finds configPath already
            // filled, falls to the else branch and ends the run.
            configPath = a;
        } else {
            return Usage();
        }
    }
    if (configPath.empty()) return Usage();

    std::string text;
    if (!rt::ReadTextFile(configPath, text)) {
        std::fprintf(stderr, "config-check: cannot read %s\n", configPath.c_str());
        return 2;
    }
    cfg::IssueList issues;
    // Takes the raw text, not a parsed document, so it runs even when the text is not valid JSON.
    cfg::CheckDocumentText(text, issues);
    std::error_code ec;
    // The error_code overload reports a missing path as false and does not throw. Returning here
    // leaves the collected issues unprinted, because Print runs only at the end: status 2 comes
    // without issue lines.
    if (!std::filesystem::is_directory(contentDir, ec)) {
        std::fprintf(stderr, "config-check: %s is not a content folder\n", contentDir.c_str());
        return 2;
    }
    // The name check needs a parsed object, so the text is parsed here and the check is skipped
    // when that fails.
    if (auto doc = cfg::SafeParseObject(text)) {
        cfg::CheckContentNames(*doc, cfg::ReadContentNames(contentDir, rt::Paths::Generated()), issues);
    }

    if (!settingsPath.empty()) {
        std::string settingsText;
        if (!rt::ReadTextFile(settingsPath, settingsText)) {
            std::fprintf(stderr, "config-check: cannot read %s\n", settingsPath.c_str());
            return 2;
        }
        std::string why;
        auto settings = cfg::SafeParseObject(settingsText, &why);
        if (!settings) {
            // Settings that can be read but not parsed count as a problem of the content (status
            // 1), unlike an unreadable file (status 2). Row and key stay empty because the fault
            // belongs to the whole document.
            issues.Add({"app_setting", "", "", "JSON解析失败: " + why, "the JSON does not parse: " + why});
        } else {
            cfg::CheckAppSettings(*settings, issues);
        }
    }

    Print(issues);
    if (!issues.Empty()) {
        std::fprintf(stderr, "config-check: %zu problem(s)\n", issues.Size());
        return 1;
    }
    std::printf("config-check: %s is sound\n", configPath.c_str());
    return 0;
}
