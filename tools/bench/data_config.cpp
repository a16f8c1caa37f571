// Loading the shipped configuration document (parse + 19 tables) and merging a
// full login answer into the account snapshot.
//   bench_data_config [--benchmark_filter=...]

#include "data/AccountData.h"
#include "data/DataManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Reads a content file whole and hands its text back. On failure the process ends with code 2, so
// no caller has to handle a missing file or an empty result.
std::string ReadContent(const char* relative) {
    std::string text;
    if (!rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), relative), text)) {
        std::fprintf(stderr, "cannot read %s\n", relative);
        std::exit(2);
    }
    return text;
}

// A login answer with every section the backend sends for a played account.
std::string FullLoginAnswer() {
    // The settings text is spliced in unquoted as the value of "app_setting", so the file must
    // hold one complete JSON value; anything else would spoil the whole answer.
    std::string settings = ReadContent("config/app_setting.json");
    // In raw literals the backslashes inside "detail" survive to the JSON parser, so those values
    // are strings that themselves contain JSON, not nested objects. "box" has four slots, the
    // third of them empty, and BM_MergeFullLoginAnswer expects a list of 3: change the two
    // together.
    return R"({"code":0,"message":"","day_first":"1","token":"0123456789abcdef0123456789abcdef","table_version":"3f2a9c",)"
           R"("city_deny":"false","t":"1766500000","app_setting":)" +
           settings +
           R"(,"user":{"user_id":1001,"last_login_ip":"127.0.0.1","last_login_time":1766500000,"login_times":57,)"
           R"("first_game_time":1760000000,"last_game_time":1766400000,"game_times":212,"money":48210,"vmoney":0,)"
           R"("diamond":355,"vdiamond":0,"max_score":0,"revival":0,"energy":0,"energy_recovery_time":0,"video_times":3,)"
           R"("last_video_time":1766400000,"favorite_times":0,"last_favorite_time":0,"last_action_time":1766500000,)"
           R"("stage":14,"equip_themes":{"1":2,"1000":101,"1001":202,"1002":301,"1003":401,"1004":501},)"
           R"("get_themes":[1,2,3,101,102,201,202,301,401,501,901,902,903],"progress_themes":[],"used_themes":[],)"
           R"("attrs":{"guide":"1","ad_free":"0"},"items":{"1":12,"2":3,"3":25,"4":7,"5":1,"6":9,"7":4,"8":0,"9":2,"10":6},)"
           R"("box":[[13001,1766490000],[13003,1766495000],[],[13002,1766499000]],"level":9,"exp":160,"level_rewarded":8},)"
           R"("user_base":{"user_id":1001,"user_type":0,"openid":"nimb_176650000012345","unionid":"","nickname":"疾风剑豪",)"
           R"("cnickname":"","avatar":"headIcon_5","country":"中国","province":"","city":"","gender":"0","progress":0,)"
           R"("scene":"","top_scene":"","invite_user":0,"register_time":1760000000,"register_ip":"127.0.0.1","device":""},)"
           R"("user_invite":{"user_id":1001,"invite_count":0,"invite_users":[],"expire_time":0,"user_rewarded_time":0,)"
           R"("number_rewarded_time":0},"user_sign":{"user_id":1001,"sign_days":10,"sign_time":1766400000},)"
           R"("user_lottery":{"user_id":1001,"free_times":0,"share_times":0,"video_times":1,"diamond_times":2,)"
           R"("day_free_times":0,"day_share_times":0,"day_video_times":1,"day_diamond_times":2,"refresh_time":1766448000,)"
           R"("fail_times":0},"user_share":{"user_id":1001,"date":"2026-12-23","total":0,"detail":"{}"},)"
           R"("user_video":{"user_id":1001,"date":"2026-12-23","total":2,"detail":"{\"lottry\":1,\"mall\":1}"},)"
           R"("user_mall":{"user_id":1001,"suipian_products":[11,14,17,19],"buyed":{"11":1},"refresh_time":1766448000},)"
           R"("user_achievement":{"1":{"level":2,"progress":9},"2":{"level":3,"progress":140},"3":{"level":3,"progress":212},)"
           R"("4":{"level":2,"progress":77},"5":{"level":1,"progress":4}},)"
           R"("user_client":{"musicIsUse":"0","soundIsUse":"0","shakeIsUse":"1","TianFu_1":"2","TianFu_3":"1",)"
           R"("Sign_Time":"2026:12:23"}})";
}

// The file is read before the loop, so disk time stays out. One DataManager serves all iterations,
// so from the second one on the tables are loaded over tables already filled.
void BM_LoadShippedDocument(benchmark::State& state) {
    rt::SetLogToStderr(false);
    rt::SetLogLevel(rt::LogLevel::Off);
    const std::string text = ReadContent("config/config.json");
    DataManager dm;
    for (auto _ : state) {
        auto doc = rt::ParseJsonObject(text);
        // The test of doc comes first, so a text that fails to parse counts as a refusal and is
        // never dereferenced.
        bool ok = doc && dm.SetDataManager(*doc);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("document refused");
    }
    // Gives throughput in document bytes: 10 iterations over a text of 2,000,000 bytes count as
    // 20,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadShippedDocument)->Unit(benchmark::kMillisecond);

// Parses once, outside the loop, and times the table loading alone. The difference from
// BM_LoadShippedDocument is roughly what the JSON parse costs.
void BM_LoadParsedDocumentTablesOnly(benchmark::State& state) {
    rt::SetLogToStderr(false);
    rt::SetLogLevel(rt::LogLevel::Off);
    auto doc = rt::ParseJsonObject(ReadContent("config/config.json"));
    DataManager dm;
    for (auto _ : state) benchmark::DoNotOptimize(dm.SetDataManager(*doc));
}
BENCHMARK(BM_LoadParsedDocumentTablesOnly)->Unit(benchmark::kMillisecond);

// The account is built from the very answer that the loop then merges, so this times repeated
// merges of values that do not change, not the first fill of an empty account.
void BM_MergeFullLoginAnswer(benchmark::State& state) {
    rt::SetLogToStderr(false);
    rt::SetLogLevel(rt::LogLevel::Off);
    const std::string answer = FullLoginAnswer();
    AccountData account(answer);
    // Checked before timing, so that a changed answer format shows up as an error and not as a
    // suspiciously fast merge.
    if (account.GetUser_boxList().size() != 3) state.SkipWithError("login answer not understood");
    for (auto _ : state) benchmark::DoNotOptimize(account.UpdateAccountData(answer));
    // size() counts bytes, not characters: in UTF-8 the four characters of the nickname add 12.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_MergeFullLoginAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
