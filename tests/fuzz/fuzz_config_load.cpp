// Fuzz target: a configuration document (any text) through the table loader, the
// lookups the battle makes and the rule checker. Nothing may crash or trip a
// sanitizer, whatever the document holds.

#include "data/ConfigRules.h"
#include "data/DataManager.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        rt::SetLogToStderr(false);
        rt::SetLogLevel(rt::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    cfg::IssueList issues;
    cfg::CheckDocumentText(text, issues);

    auto doc = cfg::SafeParseObject(text);
    if (!doc) return 0;
    DataManager dm;
    dm.SetDataManager(*doc);
    for (int stage = -2; stage < 8; ++stage) {
        if (auto m = dm.GetMissionConfig(stage)) {
            for (int hero = 0; hero < 6; ++hero) {
                dm.GetAiConfigDic(hero, m->enemyDiffMin);
                dm.GetRoleSkillConfigData(hero, 1);
            }
            dm.GetAiNameConfigList(m->enemyNum < 64 ? m->enemyNum : 64);
        }
    }
    dm.GetRoguelikeConfigDataList(3);
    dm.GetRoguelikeConfigDataList(9);
    dm.GetPlayerLevelConfigLastByExp(1e9f);
    dm.GetPlayerLevelConfigLast();
    dm.Getlevel_stage(1);
    dm.Getlevel_stage(1000);
    dm.GetItemConfig(11001);
    dm.GetUserHeadConfigIndex("headIcon_0");
    for (int t = 0; t < 6; ++t) dm.GetSkinDataBySkinType(1000 + t);
    dm.GetRoleConfig_RangeType();
    // A second load over the first: rebuilt tables, shared theme entries.
    dm.SetDataManager(*doc);
    return 0;
}
