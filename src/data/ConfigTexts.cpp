/*
 * Chooses between a configuration row's own text and its translation. One shared list of
 * translated fields drives the walk that collects the keys a document needs, while the per-record
 * functions each pass a table, row id, member name and document text to a single lookup. Both
 * sides build their keys with the same function, so a key demanded from a document is spelled
 * exactly as the key looked up at display time. That holds only while the member names in the
 * per-record functions match the list.
 */
#include "data/ConfigTexts.h"

#include "frame/TextManager.h"

namespace config_text {

// Built once, on the first call, and shared from then on. A new translated member needs an entry
// here, so that KeysOf asks for its key, and a function below that shows it.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {SkinData::kTable, "name"},
        {RoleConfigData::kTable, "name"},
        {RoleConfigData::kTable, "profession"},
        {RoleSkillConfigData::kTable, "skillName"},
        {RoleSkillConfigData::kTable, "skillExplain"},
        {PropsConfigData::kTable, "desc"},
        {RoguelikeConfigData::kTable, "name"},
        {AiNameConfig::kTable, "name"},
        {TalentConfig::kTable, "name"},
        {RewardBoxConfig::kTable, "name"},
        {RewardBoxConfig::kTable, "desc"},
        {ItemConfig::kTable, "name"},
        {ItemConfig::kTable, "desc"},
        {MallProductConfig::kTable, "name"},
        {MallProductConfig::kTable, "desc"},
        {PlayerLevelConfig::kTable, "rank_name"},
        {AchievementConfig::kTable, "name"},
        {AchievementConfig::kTable, "desc"},
        {LotteryConfig::kTable, "name"},
    };
    return fields;
}

std::string Key(std::string_view table, int id, std::string_view member) {
    std::string key = "cfg.";
    key.append(table).append(".").append(std::to_string(id)).append(".").append(member);
    return key;
}

// Parts of the wrong shape are skipped without a report, so a damaged document yields fewer keys,
// not a failure. Rows that repeat an id collapse into one key because the result is a set.
std::set<std::string> KeysOf(const rt::Json& document) {
    std::set<std::string> keys;
    if (!document.is_object()) return keys;
    for (const Field& f : Fields()) {
        auto rows = document.find(f.table);
        if (rows == document.end() || !rows->is_array()) continue;
        for (const rt::Json& row : *rows) {
            if (!row.is_object()) continue;
            auto id = row.find("id");
            auto text = row.find(f.member);
            // The id must be a JSON integer: a row whose id is written as "101" or 101.0 adds no
            // key.
            if (id == row.end() || !id->is_number_integer() || text == row.end() || !text->is_string()) continue;
            // An empty text needs no key, which matches Shown: it returns an empty text before
            // looking anything up.
            if (!text->get<std::string>().empty()) keys.insert(Key(f.table, id->get<int>(), f.member));
        }
    }
    return keys;
}

std::string Shown(std::string_view table, int id, std::string_view member, const std::string& documentText) {
    const TextManager& texts = TextManager::Current();
    // Tested before the key is built, so the default language never consults the text table and
    // shows the document's words directly.
    if (texts.Language() == text::kDefaultLanguage || documentText.empty()) return documentText;
    return texts.TextOr(Key(table, id, member), documentText);
}

// The id passed here must be the value of the row's "id" member, since KeysOf builds its keys from
// that. For heroes, props, upgrades and talents this is _id, not the _type that DataManager
// indexes them by.
std::string Name(const SkinData& r) { return Shown(r.kTable, r.skinid, "name", r.skinname); }
std::string Name(const RoleConfigData& r) { return Shown(r.kTable, r._id, "name", r._name); }
std::string Profession(const RoleConfigData& r) { return Shown(r.kTable, r._id, "profession", r._profession); }
std::string SkillName(const RoleSkillConfigData& r) { return Shown(r.kTable, r._id, "skillName", r._skillName); }
std::string SkillExplain(const RoleSkillConfigData& r) {
    return Shown(r.kTable, r._id, "skillExplain", r._skillExplain);
}
std::string Desc(const PropsConfigData& r) { return Shown(r.kTable, r._id, "desc", r.desc); }
std::string Name(const RoguelikeConfigData& r) { return Shown(r.kTable, r._id, "name", r._name); }
std::string Name(const AiNameConfig& r) { return Shown(r.kTable, r._id, "name", r._name); }
std::string Name(const TalentConfig& r) { return Shown(r.kTable, r._id, "name", r._name); }
std::string Name(const RewardBoxConfig& r) { return Shown(r.kTable, r.id, "name", r.name); }
std::string Desc(const RewardBoxConfig& r) { return Shown(r.kTable, r.id, "desc", r.desc); }
std::string Name(const ItemConfig& r) { return Shown(r.kTable, r.id, "name", r.name); }
std::string Desc(const ItemConfig& r) { return Shown(r.kTable, r.id, "desc", r.desc); }
std::string Name(const MallProductConfig& r) { return Shown(r.kTable, r.id, "name", r.name); }
std::string Desc(const MallProductConfig& r) { return Shown(r.kTable, r.id, "desc", r.desc); }
std::string RankName(const PlayerLevelConfig& r) { return Shown(r.kTable, r.id, "rank_name", r.rank_name); }
std::string Name(const AchievementConfig& r) { return Shown(r.kTable, r.id, "name", r.name); }
std::string Desc(const AchievementConfig& r) { return Shown(r.kTable, r.id, "desc", r.desc); }
std::string Name(const LotteryConfig& r) { return Shown(r.kTable, r.id, "name", r.name); }

}  // namespace config_text
