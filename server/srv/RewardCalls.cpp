// The reward calls: collecting what the server opened on the grant ledger, boxes,
// the daily sign-in, achievements, the lottery wheel and level rewards.

#include "srv/GameRules.h"

#include <algorithm>

namespace srv::rules {

namespace {

// Collects a pending reward, plainly with an empty channel or after a video with "video". The code
// and amount sent by the phone only select a pending entry; without a match nothing is granted.
void FissionVd(Ctx& c) {
    auto code = ParamId(c, "reward_item");
    int64_t num = ParamAmount(c, "reward_num");
    const std::string& channel = c.p.Get("channel");
    bool video = channel == "video";
    if (!video && !channel.empty()) Fail(kMalformed, "参数错误：channel");
    bool found = false;
    // A code no item can have is simply nothing to collect.
    if (code) {
        for (const auto& g : c.tx.ListPending(c.a.UserId(), "collect", c.now)) {
            // With 50 pending, a plain claim must ask for exactly 50 and a video claim for exactly
            // 100.
            if (g.code == *code && ((!video && g.amount == num) || (video && g.amount * 2 == num))) {
                // Deletes by ref, not just the matched entry: game/start opens a win and a fail
                // amount under one play id, and collecting either must close both.
                c.tx.DeletePendingRef(c.a.UserId(), "collect", g.ref);
                found = true;
                break;
            }
        }
        // The "double" entries opened by sign/sign and fission/levelreward hold the extra amount
        // itself, so num is compared undoubled here. They can be reached only with channel
        // "video".
        if (!found && video) found = TakePending(c, "double", *code, num);
    }
    if (!found) Fail(kState, "没有可以领取的奖励");
    rt::Json rewards = rt::Json::object();
    // num came from the phone, but by now it equals a pending amount, or twice one.
    Grant(c, *code, num, rewards, BoxMode::OpenWhenFull, 0);
    if (video) BumpVideo(c, "reward");
}

// Opens a box from one of the four slots (index 0 to 3), or with index -1 a box held as a pending
// "discard". Both ways end in the same grant from the box's configuration row.
void BoxOpen(Ctx& c) {
    auto id = ParamId(c, "id");
    int64_t index = ParamInt(c, "index");
    const BoxRow* row = id ? c.cfg.Box(*id) : nullptr;
    if (!row) Fail(kState, "宝箱不存在");
    if (index == -1) {
        if (!TakePending(c, "discard", row->id, 1)) Fail(kState, "宝箱不存在");
    } else {
        // Must come before the cast to size_t below, which would turn a negative index into a huge
        // one.
        if (index < 0 || index > 3) Fail(kMalformed, "参数错误：index");
        rt::Json& box = BoxSlots(c);
        const rt::Json& slot = box[static_cast<size_t>(index)];
        // A filled slot is an array of box id and start time. An emptied slot is an empty array
        // and fails the size test; an unreadable id compares unequal and is refused as well.
        if (!slot.is_array() || slot.size() < 2 || ParseInt(rt::TextForm(slot[0])) != row->id) Fail(kState, "宝箱不存在");
        // An unreadable start time counts as now, so the box has its full openTime still to wait.
        // With a start of 1000 and an openTime of 3600, it opens freely from 4600.
        int64_t since = ParseInt(rt::TextForm(slot[1])).value_or(c.now);
        if (c.now < since + row->openTime) {
            // Early opening only after a rewarded video, which only the phone can
            // judge: capped. A plain opening waits for the server's time.
            if (c.p.Get("channel") != "video") Fail(kState, "宝箱尚未到开启时间");
            if (VideoCounter(c, "box") >= c.set.boxVideoPerDay) Fail(kLimit, "今日看视频开箱次数已用完");
            BumpVideo(c, "box");
        }
        // Clears the slot so the same box cannot be opened again; the row found earlier still
        // supplies the rewards.
        box[static_cast<size_t>(index)] = rt::Json::array();
    }
    rt::Json rewards = rt::Json::object();
    GrantEntries(c, row->rewardEntities, row->dropIds, rewards, BoxMode::OpenWhenFull, 0);
    CountEvent(c, "boxes", 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

// Grants one sign-in per server day. The reward row follows from the number of sign-ins so far,
// and that number keeps growing even when days are missed.
void SignSign(Ctx& c) {
    const rt::Json& sign = c.a.Get(kSign);
    int64_t last = Int(sign, "sign_time");
    // A sign_time of 0 means no sign-in yet, so it must not be compared as a day.
    if (last > 0 && DayIndex(c.set, last) == DayIndex(c.set, c.now)) Fail(kLimit, "今日已签到");
    int64_t days = std::max<int64_t>(0, Int(sign, "sign_days"));
    // The first seven sign-ins use rows 101 to 107, later ones cycle through 108 to 114: days 0
    // gives 101, 6 gives 107, 7 gives 108, 13 gives 114 and 14 gives 108 again.
    int rowId = static_cast<int>((days < 7 ? 101 : 108) + days % 7);
    const RewardRow* row = c.cfg.Reward(rowId);
    if (!row) Fail(kServerError, "签到配置错误");
    auto item = ParseInt(Trim(c.p.Get("reward_item")));
    auto num = ParseIntegralAmount(Trim(c.p.Get("reward_num")));
    // The phone must name the reward it showed, so a stale page is refused instead of paying
    // something else. The grant then uses the row's own values.
    if (!item || !num || *item != row->item || *num != row->num) Fail(kMalformed, "签到奖励与服务器不一致，请重新打开签到");
    rt::Json rewards = rt::Json::object();
    Grant(c, row->item, row->num, rewards, BoxMode::OpenWhenFull, 0);
    rt::Json& s = c.a.Mut(kSign);
    s["sign_days"] = days + 1;
    s["sign_time"] = c.now;
    // The server's day of this sign-in, in the form of user_video's "date"
    // (always the server's today): the two equal means signed today, whatever
    // the phone's clock or time zone says.
    s["sign_date"] = DayText(c.set, c.now);
    // Offers the same amount once more, to be collected through fission/vd with channel "video"
    // before it expires.
    if (c.cfg.AppSettingText("SignIsCheck") == "1" && (row->item == 1000 || row->item == 2000))
        OpenPending(c, "double", "", row->item, row->num, c.set.doubleExpirySeconds);
    CountEvent(c, "signs", 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

// Pays the next unclaimed tier of one achievement type. Tiers are claimed one per call and in
// order, and progress is only compared, not used up.
void AchievementGetRewards(Ctx& c) {
    auto kind = ParamId(c, "type");
    auto levels = kind ? c.cfg.AchievementKind(*kind) : std::vector<const AchievementRow*>{};
    if (levels.empty()) Fail(kState, "成就不存在");
    int type = *kind;
    const rt::Json& ach = c.a.Get(kAch);
    std::string key = std::to_string(type);
    // Works on a copy, with a fresh entry at level 0 for a type the account has no record of; it
    // is stored back only after the grant.
    rt::Json entry = ach.is_object() && ach.contains(key) && ach[key].is_object()
                         ? ach[key]
                         : rt::Json{{"user_id", c.a.UserId()}, {"type", type}, {"level", 0}, {"progress", 0}};
    int64_t claimed = Int(entry, "level");
    int64_t progress = Int(entry, "progress");
    if (claimed >= static_cast<int64_t>(levels.size())) Fail(kLimit, "成就奖励已全部领取");
    // The count of claimed tiers is also the index of the next one: with 2 claimed, levels[2] is
    // the third tier, and the level then becomes 3.
    const AchievementRow* next = levels[static_cast<size_t>(claimed)];
    if (progress < next->requireNum) Fail(kState, "成就尚未达成");
    rt::Json rewards = rt::Json::object();
    Grant(c, next->rewards, next->amount, rewards, BoxMode::OpenWhenFull, 0);
    entry["level"] = claimed + 1;
    rt::Json& out = c.a.Mut(kAch);
    if (!out.is_object()) out = rt::Json::object();
    out[key] = std::move(entry);
    c.a.Send(kUser);
}

// A prize drawn and not yet claimed waits on the ledger (and, for the phone,
// as "prize" in user_lottery) until fission/drop claims it: it never lapses,
// and no second draw is taken while it waits, so nothing paid for is lost —
// whether the wheel was closed mid-spin or the game died. A prize left on the
// ledger by a server that kept no "prize" member is answered as this draw,
// without charging for it.
constexpr int64_t kPrizeKeepSeconds = int64_t{10} * 365 * 24 * 3600;

void Lottery(Ctx& c) {
    auto price = ParseEntry(c.p.Get("consume_entities"));
    if (!price) Fail(kLotteryRefusal, "抽奖价格不符");
    rt::Json& lottery = c.a.Mut(kLottery);
    auto waiting = c.tx.ListPending(c.a.UserId(), "prize", c.now);
    if (!waiting.empty()) {
        if (Int(lottery, "prize") != 0) Fail(kLotteryRefusal, "上次抽中的奖品还未领取，请先领取");
        lottery["prize"] = waiting.front().code;
        c.answer["lottery_id"] = waiting.front().code;
        return;
    }
    if (*price == Entry{1000, 0}) {
        if (VideoCounter(c, "lottry") >= c.cfg.LotteryVideoTimes()) Fail(kLotteryRefusal, "今日次数已用完");
        BumpVideo(c, "lottry");
        lottery["video_times"] = Int(lottery, "video_times") + 1;
        lottery["day_video_times"] = Int(lottery, "day_video_times") + 1;
    } else {
        auto ours = ParseEntry(c.cfg.AppSettingText("LotteryMoney"));
        if (!ours || !(*price == *ours)) Fail(kLotteryRefusal, "抽奖价格不符");
        Pay(c, *ours, kLotteryRefusal);
        lottery["diamond_times"] = Int(lottery, "diamond_times") + 1;
        lottery["day_diamond_times"] = Int(lottery, "day_diamond_times") + 1;
    }
    int64_t total = 0;
    for (const auto& r : c.cfg.LotteryRows()) total += r.weight;
    int64_t pick = static_cast<int64_t>(Rng()() % static_cast<uint64_t>(total));
    int chosen = 1;
    for (const auto& r : c.cfg.LotteryRows()) {
        if (pick < r.weight) {
            chosen = r.id;
            break;
        }
        pick -= r.weight;
    }
    OpenPending(c, "prize", "", chosen, 1, kPrizeKeepSeconds);
    lottery["prize"] = chosen;
    CountEvent(c, "lotteries", 1);
    c.a.Send(kUser);
    c.a.Send(kVideo);
    c.answer["lottery_id"] = chosen;
}

void FissionDrop(Ctx& c) {
    auto prizes = c.tx.ListPending(c.a.UserId(), "prize", c.now);
    if (prizes.empty()) Fail(kState, "没有可以领取的奖品");
    const LotteryRow* row = c.cfg.Lottery(static_cast<int>(prizes.front().code));
    if (!row) Fail(kState, "没有可以领取的奖品");
    std::string theirs = Trim(c.p.Get("reward_entities"));
    bool match;
    if (row->rewardItem.empty()) {
        match = theirs.empty();
    } else {
        auto e = ParseEntry(theirs);
        match = e && e->code == *ParseInt(row->rewardItem) && e->amount == *ParseIntegralAmount(row->rewardNum);
    }
    if (!match || Trim(c.p.Get("drop_ids")) != row->rewardIds) Fail(kMalformed, "奖品与服务器不一致");
    c.tx.DeletePending(prizes.front());
    c.a.Mut(kLottery)["prize"] = prizes.size() > 1 ? prizes[1].code : 0;
    rt::Json rewards = rt::Json::object();
    std::string entries = row->rewardItem.empty() ? "" : row->rewardItem + ":" + row->rewardNum;
    GrantEntries(c, entries, row->rewardIds, rewards, BoxMode::OpenWhenFull, 0);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

// Level rewards are paid in order: "level_rewarded" is the highest level
// whose reward was paid, and every level above it up to the account's level
// is due, however many one match climbed. Without "level" the next due level
// is paid (one at a time); with "level" (the tier the phone shows) every due
// level up to it is paid together, and the claim is checked against it: a
// level above the account's is "段位未达到", one already paid "段位奖励已领取".
// With nothing due and no "level", the reward text of the account's level is
// answered again and nothing is granted (a retry after a lost answer closes
// the view). "rewards" is the reward of the last level paid; each paid level
// opens its own doubling, collectable through fission/vd.
void LevelReward(Ctx& c) {
    const rt::Json& user = c.a.Get(kUser);
    int64_t level = std::max<int64_t>(1, Int(user, "level", 1));
    int64_t paid = std::min(level, Int(user, "level_rewarded", 1));
    int64_t upto = paid < level ? paid + 1 : level;
    if (c.p.Has("level")) {
        int64_t asked = ParamInt(c, "level");
        if (asked > level) Fail(kState, "段位未达到");
        if (asked <= paid) Fail(kLimit, "段位奖励已领取");
        upto = asked;
    }
    const LevelRow* last = c.cfg.Level(static_cast<int>(upto));
    if (!last) Fail(kServerError, "等级配置错误");
    rt::Json rewards = rt::Json::object();
    for (int64_t l = paid + 1; l <= upto; ++l) {
        const LevelRow* row = c.cfg.Level(static_cast<int>(l));
        auto e = row ? ParseEntry(row->reward) : std::nullopt;
        if (!e) continue;  // a level without a reward
        Grant(c, e->code, e->amount, rewards, BoxMode::OpenWhenFull, 0);
        OpenPending(c, "double", "", e->code, e->amount, c.set.doubleExpirySeconds);
        last = row;
    }
    if (upto > paid) c.a.Mut(kUser)["level_rewarded"] = upto;
    c.a.Send(kUser);
    c.answer["rewards"] = last->reward;
}

}  // namespace

void AddRewardCalls(CallTable& table) {
    Add(table, calls::FissionVideo, FissionVd);
    Add(table, calls::BoxOpen, BoxOpen);
    Add(table, calls::Sign, SignSign);
    Add(table, calls::AchievementRewards, AchievementGetRewards);
    Add(table, calls::Lottery, Lottery);
    Add(table, calls::FissionDrop, FissionDrop);
    Add(table, calls::LevelReward, LevelReward);
}

}  // namespace srv::rules
