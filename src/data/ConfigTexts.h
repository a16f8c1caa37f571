#pragma once
// The player-facing texts of the configuration tables (hero, skin, skill,
// talent, prop, upgrade, opponent, box, item, product, tier, achievement and
// prize names and descriptions) in the language shown.
//
// The configuration document writes them in the default language, and there
// they show as the document has them (a document the backend serves with new
// words shows them at once). Every other language's text table holds one key
// per row and field, "cfg.<table>.<id>.<field>" ("cfg.theme.101.name");
// text-check refuses a table that lacks a key the shipped document needs, and
// the default language's table holding one. A row the table has no key for
// (a served document newer than the tables) shows the document's text,
// logged once.

#include "schema/ConfigRecords.h"
#include "platform/core/Json.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace config_text {

// A translated member of a table's rows (document names).
struct Field {
    const char* table;
    const char* member;
};
// Every translated member.
const std::vector<Field>& Fields();

// "cfg.<table>.<id>.<member>".
std::string Key(std::string_view table, int id, std::string_view member);
// The keys a document needs in every language but the default: one per row
// and translated member that has a text.
std::set<std::string> KeysOf(const rt::Json& document);

// `documentText` (row `id`'s `member` in `table`) in the language shown.
std::string Shown(std::string_view table, int id, std::string_view member, const std::string& documentText);

// The same for a record.
std::string Name(const SkinData& r);
std::string Name(const RoleConfigData& r);
std::string Profession(const RoleConfigData& r);
std::string SkillName(const RoleSkillConfigData& r);
std::string SkillExplain(const RoleSkillConfigData& r);
std::string Desc(const PropsConfigData& r);
std::string Name(const RoguelikeConfigData& r);
std::string Name(const AiNameConfig& r);
std::string Name(const TalentConfig& r);
std::string Name(const RewardBoxConfig& r);
std::string Desc(const RewardBoxConfig& r);
std::string Name(const ItemConfig& r);
std::string Desc(const ItemConfig& r);
std::string Name(const MallProductConfig& r);
std::string Desc(const MallProductConfig& r);
std::string RankName(const PlayerLevelConfig& r);
std::string Name(const AchievementConfig& r);
std::string Desc(const AchievementConfig& r);
std::string Name(const LotteryConfig& r);

}  // namespace config_text
