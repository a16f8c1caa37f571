/*
 * Boots the game without picture or sound, plays one match frame by frame, and turns its result
 * into a line of JSON and back. Boot has to succeed before Run, which steps the engine and uses
 * the settings that Boot stored. Run installs a made-up account, lets the roster and map managers
 * set the match up, then steps until the game ends or time runs out, while a HitBooks collects
 * hits and releases through listeners. At the end it merges those books, the roster's records and
 * the order of leaving into one FighterResult per fighter. The managers are process-wide
 * singletons, so what one match changes in them stays after it.
 */
#include "sim/SimMatch.h"

#include "app/Boot.h"
#include "app/Components.h"
#include "battle/HitLedger.h"
#include "battle/MapManager.h"
#include "battle/RoleAi.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "battle/SafeZone.h"
#include "data/DataManager.h"
#include "data/GameEnums.h"
#include "frame/EventManager.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Json.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

namespace sim {

struct SimWorld::Impl {
    // Made by Boot, not by the constructor, so it is null until the documents have parsed.
    std::unique_ptr<rt::Engine> engine;
    // Kept from Boot because Run puts the remote settings into the account answer of the match it
    // plays.
    rt::Json settings;
};

SimWorld::SimWorld() : impl_(new Impl) {}

SimWorld::~SimWorld() {
    // The engine goes first, while the default key-value store is still in place for anything its
    // teardown may touch. The store set in Boot is dropped after it.
    impl_->engine.reset();
    rt::KeyValueStore::SetDefault(nullptr);
    delete impl_;
}

namespace {

// The made-up account of the simulated player: a fresh player at `level`
// whose equipped hero is `hero` in its first skin, with no talents.
std::string AccountAnswer(const rt::Json& settings, int level, int hero, int stage) {
    rt::Json user = rt::Json::object();
    user["user_id"] = 1;
    user["stage"] = stage;
    user["level"] = level;
    user["exp"] = 0;
    user["money"] = 0;
    user["diamond"] = 0;
    rt::Json equip = rt::Json::object();
    // The equipment is keyed by theme type: "1" holds the hero's row id, and 1000 + hero holds
    // that hero's skin. Hero 2 gives "1": 3 and "1002": 301, its first skin.
    equip["1"] = hero + 1;
    equip[std::to_string(1000 + hero)] = (hero + 1) * 100 + 1;
    user["equip_themes"] = equip;
    // The two equipped ids are also listed as owned, and they are the only themes the account has.
    user["get_themes"] = rt::Json::array({hero + 1, (hero + 1) * 100 + 1});
    rt::Json base = rt::Json::object();
    base["user_id"] = 1;
    base["nickname"] = "模拟玩家";
    base["avatar"] = "headIcon_0";
    rt::Json answer = rt::Json::object();
    answer["code"] = 0;
    answer["message"] = "";
    answer["app_setting"] = settings;
    answer["user"] = user;
    answer["user_base"] = base;
    answer["user_client"] = rt::Json::object();
    return answer.dump();
}

RoleBase* FighterOf(rt::SceneObject* obj) { return obj ? obj->GetComponent<RoleBase>() : nullptr; }

// Uses, hits and damage by fighter and skill, and each release's toll: a
// hit belongs to the attacker's latest release of the hit's kind (a projectile
// still flying when the same skill is released again counts to the new one).
struct HitBooks {
    // What the latest release of one skill has done so far. NoteUse replaces it with an empty one
    // at the next release of that skill.
    struct Release {
        bool struck = false;
        std::map<std::string, double> byVictim;  // damage over the victim's full hit points
    };
    std::map<std::string, std::map<int, double>> bySkill;
    std::map<std::string, std::map<int, int>> hits, uses, connects;
    std::map<std::string, std::map<int, double>> maxShare;
    std::map<std::pair<std::string, int>, Release> latest;
    // While this is empty no hit counts towards hitsOnPlayer. The other books fill regardless.
    std::string player;  // the player's fighter id, once it is known
    int hitsOnPlayer = 0;
    // Called for each hit reported while listening. Damage and hit count are booked first, so they
    // also include hits with no release on record; connects and shares need an open release.
    static void Note(void* ctx, const HitNote& n) {
        auto* self = static_cast<HitBooks*>(ctx);
        self->bySkill[*n.attacker][n.skill] += n.damage;
        ++self->hits[*n.attacker][n.skill];
        if (!self->player.empty() && *n.victim == self->player) ++self->hitsOnPlayer;
        auto open = self->latest.find({*n.attacker, n.skill});
        // A hit of a kind never released by this attacker has no release to join, and a victim
        // without positive full hit points would make the share below a division by zero or a
        // negative number.
        if (open == self->latest.end() || n.victimHpMax <= 0) return;
        Release& r = open->second;
        // Only the first hit of a release counts as a connect, so a release that strikes three
        // fighters adds three hits but one connect.
        if (!r.struck) ++self->connects[*n.attacker][n.skill];
        r.struck = true;
        double& share = r.byVictim[*n.victim];
        // Shares add up per victim within one release: hits of 30 and then 20 on a victim with 200
        // full hit points give 0.15 and then 0.25.
        share += n.damage / n.victimHpMax;
        double& most = self->maxShare[*n.attacker][n.skill];
        // The running maximum is kept outside the release, so it survives when the next release
        // clears the per-victim shares.
        most = std::max(most, share);
    }
    static void NoteUse(void* ctx, const SkillUseNote& n) {
        auto* self = static_cast<HitBooks*>(ctx);
        ++self->uses[*n.fighter][n.skill];
        self->latest[{*n.fighter, n.skill}] = Release{};
    }
    // Registers this object's address with the listeners, so it must be switched off before the
    // object goes out of scope. Both return paths of Run do so.
    void Listen(bool on) {
        SetHitListener(on ? &HitBooks::Note : nullptr, this);
        SetSkillUseListener(on ? &HitBooks::NoteUse : nullptr, this);
    }
};

}  // namespace

bool SimWorld::Boot(const std::string& configText, const std::string& appSettingText, std::string& error) {
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::ParticleEmitter::SetParticlesShown(false);  // nothing is drawn
    rt::Animator::SetPicturePosesShown(false);
    rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
    rt::Screen::width = 720;
    rt::Screen::height = 1280;
    // Parsing with exceptions turned off yields a discarded value for malformed text, which is why
    // that is tested before the type.
    auto config = rt::Json::parse(configText, nullptr, false);
    // The comma operator stores the reason in error and then returns false; the other failure
    // returns use the same form.
    if (config.is_discarded() || !config.is_object()) return error = "the configuration document is not a JSON object", false;
    impl_->settings = rt::Json::parse(appSettingText, nullptr, false);
    if (impl_->settings.is_discarded() || !impl_->settings.is_object())
        return error = "the remote settings are not a JSON object", false;

    impl_->engine = std::make_unique<rt::Engine>();
    RegisterAllComponents();
    EventManager::ResetForTests();
    if (!impl_->engine->LoadScene("MainScene")) return error = "the scene MainScene could not be loaded", false;
    CreateManagers(ManagerSet::Battle);
    PoolManager::Instance()->InitPool();
    if (!ResourcesManager::Instance()->LoadAllNow()) return error = "the game's templates could not be loaded", false;
    if (!DataManager::Instance()->SetDataManager(config))
        return error = "the configuration document was refused (see the log)", false;
    MapManager::Instance()->InitMap();
    RoleManager::Instance()->InitRole();
    // One frame is stepped here so that the booted world has already run an update before any
    // match starts.
    impl_->engine->Step(1.0f / 30.0f);
    return true;
}

int SimWorld::MissionCount() const { return DataManager::Instance()->MissionCount(); }

bool SimWorld::HasMission(int id) const { return DataManager::Instance()->HasMission(id); }

bool SimWorld::HasAiDifficulty(int difficulty) const {
    // An opponent can be of any hero type, so a difficulty counts as present only when every hero
    // has a row for it. With ids of hero type × 10 + difficulty, hero 3 at difficulty 2 needs row
    // 32.
    for (int hero = 0; hero < kRoleKingCount; ++hero) {
        if (!DataManager::Instance()->GetAiConfigDic(hero, difficulty)) return false;
    }
    return true;
}

bool SimWorld::HasLevel(int level) const { return DataManager::Instance()->GetPlayerLevelConfig(level).has_value(); }

MatchResult SimWorld::Run(const MatchSpec& spec) {
    rt::Engine& engine = *impl_->engine;
    const float dt = spec.frameTime;
    // Seeded before any other step of the match, so that set-up draws from the same sequence as
    // play does.
    rt::Rng().Seed(spec.seed);
    MatchResult out;
    out.index = spec.index;
    out.seed = spec.seed;
    out.stage = spec.stage;

    NetAccount::CurAccount().CurAccountData.UpdateAccountData(
        AccountAnswer(impl_->settings, spec.level, spec.playerHero, spec.stage));
    RoleManager* roster = RoleManager::Instance();
    MapManager* map = MapManager::Instance();
    // The overrides and the account above are set before SetRoleData is called. They are not put
    // back afterwards, which is one way a match leaves the world changed.
    roster->mStageOverride = spec.stage;
    roster->mDiffOverride = spec.difficulty;

    HitBooks books;
    books.Listen(true);

    map->ClearMap();
    engine.Step(dt);
    roster->SetRoleData();
    out.mission = roster->MMissionConfig().id;
    out.map = roster->MMissionConfig().map;
    // Replaces the hero types SetRoleData gave the opponents, before the wait for the spawn. Each
    // entry draws one number, so a given hero list also shifts all later draws from the same
    // generator. The index relies on Range leaving out its upper bound.
    if (!spec.heroes.empty()) {
        for (auto& entry : roster->mAiNameConfigList) {
            entry._roleType = spec.heroes[static_cast<std::size_t>(
                    rt::Rng().Range(0, static_cast<int>(spec.heroes.size())))];
        }
    }
    // Waits for the player's hero to appear, for at most 600 frames, or 20 game seconds at the
    // default frame time. These frames count neither in out.steps nor towards the time limit.
    for (int i = 0; i < 600 && !map->MMainRoleSp(); ++i) engine.Step(dt);
    engine.Step(dt);
    RoleBase* player = FighterOf(map->MMainRoleSp());
    // Without a hero the result is a draw with no fighters, zero steps and zero seconds.
    if (!player) {
        rt::LogError("arena-sim: the player's hero did not spawn");
        out.outcome = "draw";
        books.Listen(false);
        return out;
    }
    player->SetAutoFinger(true);
    // Difficulty 0, or one without a row for this hero, leaves this empty, and the hero then takes
    // the configuration that SetAiConfig picks without an argument.
    const auto playerRow = spec.playerDifficulty > 0
                                   ? DataManager::Instance()->GetAiConfigDic(player->RoleKing(), spec.playerDifficulty)
                                   : std::nullopt;
    if (playerRow) {
        player->SetAiConfig(*playerRow);
    } else {
        player->SetAiConfig();
    }
    books.player = roster->MMainRoleId();

    // Who is in the match, and the order they leave it in.
    std::vector<std::string> ids;
    // The ids are copied because fighters drop out of the roster's list as they leave, while the
    // report needs everyone who started.
    for (const auto& [id, obj] : roster->MBirthRoleIdAndDataList()) ids.push_back(id);
    std::map<std::string, int> levels;
    std::map<std::string, int> difficulty;
    for (const auto& [id, obj] : roster->MBirthRoleIdAndDataList()) {
        if (RoleBase* f = FighterOf(obj.Get())) {
            levels[id] = f->MRoleLevel();
            // The player is reported as difficulty 0 even when an explicit one was asked for, as
            // is a fighter without an AI.
            difficulty[id] = (f->MIsMainRole() || !f->MAi()) ? 0 : f->MAi()->mAiDiff;
        }
    }
    std::vector<std::vector<std::string>> leftInOrder;  // one entry per frame someone left

    EventManager::GameRun(GameStatType::RunGame);
    const auto wall0 = std::chrono::steady_clock::now();
    double t = 0;
    std::set<std::string> alive(ids.begin(), ids.end());
    // Those still in, by id, each with its object and fighter as last looked
    // up: looked up again only when the roster holds another object for it.
    struct Seat {
        std::string id;
        rt::Ref<rt::SceneObject> object;
        rt::Ref<RoleBase> fighter;
        // The pointer stays valid because inserting into a std::map never moves its existing
        // entries.
        int* level = nullptr;  // its entry in `levels`, made when a fighter is first seen
    };
    std::vector<Seat> seats;
    for (const std::string& id : alive) seats.push_back({id, nullptr, nullptr});
    // The limit is checked between frames, so a match can run past it by up to one frame. At 1/30
    // s and the default 600 seconds that is about 18000 steps.
    while (EventManager::CurGameStat() != GameStatType::EndGame && t < spec.timeLimit) {
        engine.Step(dt);
        t += dt;
        ++out.steps;
        std::vector<std::string> gone;
        const auto& roll = roster->MBirthRoleIdAndDataList();
        for (auto it = seats.begin(); it != seats.end();) {
            const auto entry = roll.find(it->id);
            // An id missing from the roster's list is how a departure is noticed. Erasing yields
            // the next seat, so the increment at the bottom must be skipped.
            if (entry == roll.end()) {
                gone.push_back(it->id);
                alive.erase(it->id);
                it = seats.erase(it);
                continue;
            }
            if (rt::SceneObject* o = entry->second.Get(); o != it->object.Get() || !it->object) {
                it->object = o;
                it->fighter = FighterOf(o);
            }
            if (RoleBase* f = it->fighter.Get()) {
                if (!it->level) it->level = &levels[it->id];
                *it->level = std::max(*it->level, f->MRoleLevel());
            }
            ++it;
        }
        // Everyone who left in the same frame forms one group and later shares one place.
        if (!gone.empty()) leftInOrder.push_back(std::move(gone));
    }
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    out.seconds = t;
    out.hitsOnPlayer = books.hitsOnPlayer;
    // Closed before the report is put together, so the books cover nothing after the last stepped
    // frame.
    books.Listen(false);

    const bool ended = EventManager::CurGameStat() == GameStatType::EndGame;
    // Needs both a regular end and a zone whose play time has reached its limit; a match cut off
    // by the time limit is never marked squeezed.
    if (const SafeZone* zone = map->Zone()) out.squeezed = ended && zone->PlaySeconds() >= zone->Rules().limit;
    const bool playerAlive = alive.count(roster->MMainRoleId()) != 0;
    // A win needs only that the game ended with the player still in the roster, not that nobody
    // else is left.
    out.outcome = !ended ? "draw" : (playerAlive ? "win" : "loss");
    // Left empty after a draw, and also when the game ended with several fighters still in, as can
    // happen on the player's death.
    if (ended && alive.size() == 1) {
        out.winnerId = *alive.begin();
    }

    // Places: the survivors share the best places, then the leavers, last out first.
    std::map<std::string, int> placing;
    for (const auto& id : alive) placing[id] = 1;
    // With five fighters, one survivor and groups leaving as A, then B with C, then D, the walk
    // backwards gives D place 2, B and C place 3, and A place 5. Adding the group's size leaves
    // the gap after a shared place.
    int next = static_cast<int>(alive.size()) + 1;
    for (auto it = leftInOrder.rbegin(); it != leftInOrder.rend(); ++it) {
        for (const auto& id : *it) placing[id] = next;
        next += static_cast<int>(it->size());
    }

    for (const auto& id : ids) {
        auto rec = roster->GetBirthRoleDataById(id);
        if (!rec) continue;
        FighterResult f;
        f.id = id;
        f.hero = rec->_roleType;
        f.player = rec->_isMainRole;
        f.difficulty = difficulty[id];
        f.placing = placing.count(id) ? placing[id] : static_cast<int>(ids.size());
        f.won = id == out.winnerId;
        // Kills are the number of entries in the record's _roleSkillId list.
        f.kills = static_cast<int>(rec->_roleSkillId.size());
        f.deaths = alive.count(id) ? 0 : 1;
        f.damageDealt = rec->_atk_output;
        f.damageTaken = rec->_beHit_damage;
        f.props = rec->_get_item;
        f.level = levels[id];
        // A fighter with no entry in a book keeps an empty map there, which ToJson writes as an
        // empty object.
        if (auto b = books.bySkill.find(id); b != books.bySkill.end()) f.damageBySkill = b->second;
        if (auto b = books.hits.find(id); b != books.hits.end()) f.hitsBySkill = b->second;
        if (auto b = books.uses.find(id); b != books.uses.end()) f.usesBySkill = b->second;
        if (auto b = books.connects.find(id); b != books.connects.end()) f.connectsBySkill = b->second;
        if (auto b = books.maxShare.find(id); b != books.maxShare.end()) f.maxReleaseShareBySkill = b->second;
        if (f.won) out.winnerHero = f.hero;
        out.fighters.push_back(std::move(f));
    }
    return out;
}

// ---- the result line --------------------------------------------------------------

std::string ToJson(const MatchResult& r) {
    // The keys here are the contract with FromJson, which requires every one of them. A field
    // added on one side has to be added on the other.
    rt::Json j = rt::Json::object();
    j["index"] = r.index;
    j["seed"] = r.seed;
    j["stage"] = r.stage;
    j["mission"] = r.mission;
    j["map"] = r.map;
    j["seconds"] = r.seconds;
    j["outcome"] = r.outcome;
    j["squeezed"] = r.squeezed;
    j["winner"] = r.winnerId;
    j["winnerHero"] = r.winnerHero;
    j["steps"] = r.steps;
    j["wall"] = r.wallSeconds;
    j["hitsOnPlayer"] = r.hitsOnPlayer;
    rt::Json fs = rt::Json::array();
    for (const auto& f : r.fighters) {
        rt::Json o = rt::Json::object();
        o["id"] = f.id;
        o["hero"] = f.hero;
        o["player"] = f.player;
        o["difficulty"] = f.difficulty;
        o["placing"] = f.placing;
        o["won"] = f.won;
        o["kills"] = f.kills;
        o["deaths"] = f.deaths;
        o["dealt"] = f.damageDealt;
        o["taken"] = f.damageTaken;
        rt::Json by = rt::Json::object();
        // JSON object keys must be strings, so skill 3 is written as "3" and FromJson turns it
        // back into a number.
        for (const auto& [skill, dmg] : f.damageBySkill) by[std::to_string(skill)] = dmg;
        o["bySkill"] = by;
        rt::Json hits = rt::Json::object(), uses = rt::Json::object();
        for (const auto& [skill, n] : f.hitsBySkill) hits[std::to_string(skill)] = n;
        for (const auto& [skill, n] : f.usesBySkill) uses[std::to_string(skill)] = n;
        rt::Json connects = rt::Json::object(), shares = rt::Json::object();
        for (const auto& [skill, n] : f.connectsBySkill) connects[std::to_string(skill)] = n;
        for (const auto& [skill, v] : f.maxReleaseShareBySkill) shares[std::to_string(skill)] = v;
        o["hitsBySkill"] = hits;
        o["usesBySkill"] = uses;
        o["connectsBySkill"] = connects;
        o["maxReleaseShareBySkill"] = shares;
        o["props"] = f.props;
        o["level"] = f.level;
        fs.push_back(o);
    }
    j["fighters"] = fs;
    // Dumping without an indent gives no line breaks, and breaks inside strings are escaped, so
    // the result stays one line.
    return j.dump();
}

bool FromJson(const std::string& line, MatchResult& out, std::string& error) {
    auto j = rt::Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return error = "not a result line", false;
    // A missing key, a value of the wrong type or a skill key that is not a number throws, and the
    // handler below turns it into a reason. Fields read before that point are already overwritten,
    // so out is meaningful only when true is returned.
    try {
        out.index = j.at("index").get<int>();
        out.seed = j.at("seed").get<std::uint64_t>();
        out.stage = j.at("stage").get<int>();
        out.mission = j.at("mission").get<int>();
        out.map = j.at("map").get<std::string>();
        out.seconds = j.at("seconds").get<double>();
        out.outcome = j.at("outcome").get<std::string>();
        out.squeezed = j.at("squeezed").get<bool>();
        out.winnerId = j.at("winner").get<std::string>();
        out.winnerHero = j.at("winnerHero").get<int>();
        out.steps = j.at("steps").get<long long>();
        out.wallSeconds = j.at("wall").get<double>();
        out.hitsOnPlayer = j.at("hitsOnPlayer").get<int>();
        // Cleared so that a reused out does not keep the fighters of an earlier result.
        out.fighters.clear();
        for (const auto& o : j.at("fighters")) {
            FighterResult f;
            f.id = o.at("id").get<std::string>();
            f.hero = o.at("hero").get<int>();
            f.player = o.at("player").get<bool>();
            f.difficulty = o.at("difficulty").get<int>();
            f.placing = o.at("placing").get<int>();
            f.won = o.at("won").get<bool>();
            f.kills = o.at("kills").get<int>();
            f.deaths = o.at("deaths").get<int>();
            f.damageDealt = o.at("dealt").get<double>();
            f.damageTaken = o.at("taken").get<double>();
            for (const auto& [k, v] : o.at("bySkill").items()) f.damageBySkill[std::stoi(k)] = v.get<double>();
            for (const auto& [k, v] : o.at("hitsBySkill").items()) f.hitsBySkill[std::stoi(k)] = v.get<int>();
            for (const auto& [k, v] : o.at("usesBySkill").items()) f.usesBySkill[std::stoi(k)] = v.get<int>();
            for (const auto& [k, v] : o.at("connectsBySkill").items()) f.connectsBySkill[std::stoi(k)] = v.get<int>();
            for (const auto& [k, v] : o.at("maxReleaseShareBySkill").items())
                f.maxReleaseShareBySkill[std::stoi(k)] = v.get<double>();
            f.props = o.at("props").get<int>();
            f.level = o.at("level").get<int>();
            out.fighters.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        return error = e.what(), false;
    }
    return true;
}

}  // namespace sim
