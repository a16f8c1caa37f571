#include "data/ConfigNames.h"

#include "schema/ConfigRecords.h"

#include "platform/core/Paths.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace cfg {

namespace {

namespace fs = std::filesystem;

std::set<std::string> Stems(const fs::path& dir, const std::string& ext) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ext) out.insert(e.path().stem().string());
    }
    return out;
}

bool NumberOnly(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a referring field's names must be found.
enum class Kind { Template, Icon };
struct Reference {
    const char* table;
    const char* key;
    Kind kind;
    const char* folder;                           // templates only
    std::function<bool(const rt::Json&)> applies;  // which rows name something; all when empty
};

int TypeOf(const rt::Json& row) {
    auto it = row.find("type");
    return it != row.end() && it->is_number_integer() ? it->get<int>() : -1;
}
bool HeroOrSkinRow(const rt::Json& row) {
    const int t = TypeOf(row);
    return t == 1 || (t >= 1000 && t <= 1004);
}
bool TalentRow(const rt::Json& row) { return TypeOf(row) == 2001; }
bool PlacedProp(const rt::Json& row) { return TypeOf(row) >= 1; }

const std::vector<Reference>& References() {
    static const std::vector<Reference> refs = {
        {"theme", "prefab", Kind::Template, "Prefabs_Role", HeroOrSkinRow},
        {"mission", "map", Kind::Template, "Prefabs", nullptr},
        // Kind 0 is never placed on a map.
        {"propsConfig", "prefab", Kind::Template, "Prefabs_Props", PlacedProp},
        {"theme", "icon", Kind::Icon, nullptr, nullptr},
        // A talent's prefab is its icon too.
        {"theme", "prefab", Kind::Icon, nullptr, TalentRow},
        {"roleConfig", "icon_resName", Kind::Icon, nullptr, nullptr},
        {"skillConfig", "skinIocn", Kind::Icon, nullptr, nullptr},
        {"aiNameConfig", "icon_resName", Kind::Icon, nullptr, nullptr},
        {"box", "icon", Kind::Icon, nullptr, nullptr},
        {"items", "icon", Kind::Icon, nullptr, nullptr},
        {"mall_product", "icon", Kind::Icon, nullptr, nullptr},
        {"playerlevel", "rank", Kind::Icon, nullptr, nullptr},
        {"rewards", "icon", Kind::Icon, nullptr, nullptr},
        {"achievement", "icon", Kind::Icon, nullptr, nullptr},
        {"achievement", "texticon", Kind::Icon, nullptr, nullptr},
        {"lottery", "icon", Kind::Icon, nullptr, nullptr},
        {"useHead", "name", Kind::Icon, nullptr, nullptr},
    };
    return refs;
}

}  // namespace

ContentNames ReadContentNames(const std::string& contentDir, const std::string& generatedDir) {
    ContentNames out;
    std::error_code ec;
    const fs::path templates = fs::path(contentDir) / "templates";
    for (const auto& e : fs::directory_iterator(templates, ec)) {
        if (e.is_directory(ec)) out.templates[e.path().filename().string()] = Stems(e.path(), ".json");
    }
    std::string text;
    if (!rt::ReadTextFile((fs::path(contentDir) / "ui" / "skin" / "skin.json").string(), text)) return out;
    auto skin = rt::ParseJsonObject(text);
    if (!skin) return out;
    if (auto res = skin->find("resources"); res != skin->end() && res->is_object()) {
        for (const auto& [name, value] : res->items()) out.icons.insert(name);
    }
    if (auto dirs = skin->find("imageDirs"); dirs != skin->end() && dirs->is_array()) {
        for (const auto& d : *dirs) {
            if (!d.is_string()) continue;
            std::string dir = d.get<std::string>();
            const std::string generated = "@generated/";
            dir = dir.rfind(generated, 0) == 0 ? (fs::path(generatedDir) / dir.substr(generated.size())).string()
                                               : (fs::path(contentDir) / "ui" / "skin" / dir).string();
            for (const auto& name : Stems(dir, ".png")) out.icons.insert(name);
        }
    }
    return out;
}

void CheckContentNames(const rt::Json& doc, const ContentNames& names, IssueList& issues) {
    static const std::set<std::string> none;
    for (const Reference& ref : References()) {
        auto table = doc.find(ref.table);
        if (table == doc.end() || !table->is_array()) continue;  // the structure check reports it
        const std::set<std::string>* known = &names.icons;
        if (ref.kind == Kind::Template) {
            auto it = names.templates.find(ref.folder);
            known = it == names.templates.end() ? &none : &it->second;
        }
        for (std::size_t i = 0; i < table->size(); ++i) {
            const rt::Json& row = (*table)[i];
            if (!row.is_object() || (ref.applies && !ref.applies(row))) continue;
            auto value = row.find(ref.key);
            if (value == row.end() || !value->is_string()) continue;
            const std::string name = value->get<std::string>();
            if (ref.kind == Kind::Icon && NumberOnly(name)) continue;
            if (known->count(name)) continue;
            const bool tmpl = ref.kind == Kind::Template;
            const std::string where = tmpl ? std::string("模板目录 ") + ref.folder : std::string("UI包 skin 的图标");
            const std::string whereEnglish =
                tmpl ? std::string("template folder ") + ref.folder : std::string("icons of the UI package skin");
            issues.Add({ref.table, RowLabel(row, ref.table, i), ref.key, "内容中没有 \"" + name + "\" (" + where + ")",
                        "\"" + name + "\" is not in the content (" + whereEnglish + ")"});
        }
    }
}

}  // namespace cfg
