/*
 * Carries out operators' actions on player accounts and gathers the data the console shows about
 * them. Work on the store goes through InTransaction, which commits once the body returns, so an
 * exception thrown in the body leaves nothing committed. Grants, deductions and box resets share
 * ChangeAccount: it loads the account, lets a callback apply the game's rules, compares the "user"
 * section before and after, then saves it with an audit row. Bans and token revocation change
 * other stored data, so they load the account and write their audit rows themselves.
 */
#include "srv/AdminActions.h"

#include "platform/core/Log.h"
#include "srv/CallHistory.h"
#include "srv/GameRules.h"

#include <functional>
#include <map>

namespace srv {

using namespace rules;

namespace {

// Runs `body` in one transaction, again when it lost a race; the store's
// failures become AdminErrors.
template <typename F>
rt::Json InTransaction(Store& store, F&& body) {
    try {
        // The body can run several times, each on a fresh transaction, so it must build its result
        // from that transaction and not add to variables that outlive one run. Commit is inside
        // the repeated part because the race may only show there.
        return RunAgainOnConflict([&] {
            auto tx = store.Begin();
            rt::Json out = body(*tx);
            tx->Commit();
            return out;
        });
    } catch (const StoreConflict&) {
        // Reached only when the reruns have been given up, so the operator has to repeat the
        // action.
        throw AdminError{503, "the store is busy with this account; try again"};
    } catch (const StoreWriteFailure& e) {
        rt::LogError(rt::Cat("admin: action not kept, the database refuses writes: ", e.what()));
        throw AdminError{503, "the database refuses writes; nothing was changed"};
    }
}

AccountRecord LoadOrThrow(StoreTransaction& tx, int64_t userId) {
    AccountRecord rec;
    // Ids of 0 or below are refused without asking the store.
    if (userId <= 0 || !tx.LoadAccount(userId, rec)) throw AdminError{404, "no player " + std::to_string(userId)};
    return rec;
}

// The members of the "user" section an action changed, before and after.
void Changed(const rt::Json& before, const rt::Json& after, rt::Json& was, rt::Json& is) {
    // Both results hold only members whose value differs: money going from 100 to 150 with the
    // level unchanged gives {"money": 100} and {"money": 150}.
    was = rt::Json::object();
    is = rt::Json::object();
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.contains(it.key()) && before[it.key()] == it.value()) continue;
        // A member the action added is null in `was`, so both objects carry the same keys.
        was[it.key()] = before.contains(it.key()) ? before[it.key()] : rt::Json();
        is[it.key()] = it.value();
    }
}

// Turns the operator's item text into an entity code: the two currencies by name, anything else as
// a positive number. Whether the document knows the code is not decided here; Grant finds that out
// from the rules, and Deduct limits the range itself.
int64_t ItemCode(const std::string& item) {
    if (item == "money") return 1000;
    if (item == "diamond") return 2000;
    auto n = ParseInt(item);
    if (!n || *n <= 0) throw AdminError{400, "unknown item " + item.substr(0, 32) + " (money, diamond or an entity code)"};
    return *n;
}

rt::Json AuditJson(const AuditRow& r) {
    // The row keeps its values as text. They are parsed so the page gets real objects; text that
    // does not parse is passed on as a plain string instead of failing the whole list.
    auto parsed = [](const std::string& t) {
        auto j = rt::ParseJson(t);
        return j ? *j : rt::Json(t);
    };
    return rt::Json{{"id", r.id},         {"at", r.at},         {"operator", r.operatorName}, {"user_id", r.userId},
                    {"action", r.action}, {"reason", r.reason}, {"before", parsed(r.before)}, {"after", parsed(r.after)}};
}

rt::Json SummaryJson(const AccountSummary& s) {
    return rt::Json{{"user_id", s.userId}, {"code", s.code}, {"nickname", s.nickname}, {"score", s.score}, {"banned", s.banned}};
}

}  // namespace

// One action on the account's "user" section through the game's rules.
// `change` runs with the rules' context; its audit row lists what it changed.
static rt::Json ChangeAccount(const GameConfig& cfg, const ServerSettings& set, Store& store, const AdminAction& a,
                              const std::string& action, const std::function<void(Ctx&)>& change) {
    return InTransaction(store, [&](StoreTransaction& tx) {
        Account acc(LoadOrThrow(tx, a.userId));
        // The rules expect a call's parameters in their context; an operator's action has none.
        Params none;
        Ctx c{cfg, set, tx, a.now, acc, none};
        // This has to be a copy: `change` edits the section in place, and a reference would make
        // the comparison below find no difference.
        rt::Json before = acc.Get(kUser);
        try {
            change(c);
        } catch (const Refusal& r) {
            // The rules' refusal leaves as a 409 before SaveAccount and Commit, so changes already
            // made to `acc` are dropped with it.
            throw AdminError{409, r.message};
        }
        // Must come before the comparison and the save, so that whatever it changes in the section
        // is both audited and stored.
        if (acc.Dirty(kUser)) RefreshOwnedKinds(c);
        rt::Json was, is;
        Changed(before, acc.Get(kUser), was, is);
        tx.SaveAccount(acc.Flush(), acc.DirtyFlags());
        tx.AddAudit(AuditRow{0, a.now, a.operatorName, a.userId, action, a.reason, rt::Dump(was), rt::Dump(is)});
        rt::LogInfo(rt::Cat("admin: ", a.operatorName, " ", action, " on account ", a.userId));
        return rt::Json{{"user_id", a.userId}, {"action", action}, {"before", was}, {"after", is}};
    });
}

rt::Json AdminDesk::Grant(const AdminAction& a, const std::string& item, int64_t amount) {
    int64_t code = ItemCode(item);
    std::string what = rt::Cat("grant ", amount, " of ", item);
    return ChangeAccount(cfg_, set_, store_, a, what, [&](Ctx& c) {
        rt::Json rewards = rt::Json::object();
        try {
            // The rules:: prefix is needed because the plain name would find this class's own
            // Grant first.
            rules::Grant(c, code, amount, rewards, BoxMode::OpenWhenFull, 0);
        } catch (const Refusal&) {
            // Caught here, ahead of ChangeAccount's handler, so an item the rules refuse is
            // reported as a malformed request (400) and not as a conflict (409).
            throw AdminError{400, "the document has no item " + item.substr(0, 32)};
        }
    });
}

rt::Json AdminDesk::Deduct(const AdminAction& a, const std::string& item, int64_t amount) {
    int64_t code = ItemCode(item);
    // Other codes are refused before a transaction begins. The accepted fragment codes are those
    // the lookup below can turn into a key of "items".
    if (code != 1000 && code != 2000 && (code < 11000 || code >= 13000))
        throw AdminError{400, "only money, diamond and fragments (11000..12999) can be deducted"};
    std::string what = rt::Cat("deduct ", amount, " of ", item);
    return ChangeAccount(cfg_, set_, store_, a, what, [&](Ctx& c) {
        rt::Json& user = c.a.Mut(kUser);
        const char* spent = code == 1000 ? "spent_money" : code == 2000 ? "spent_diamond" : nullptr;
        // Pay counts the amount as spending, so the counter is noted first and put back
        // afterwards. Fragments have no such counter, which leaves `spent` null.
        int64_t spentBefore = spent ? Int(user, spent) : 0;
        // Fragments are keyed by their code less 11000: code 11007 is read from items["7"].
        int64_t have = code == 1000 || code == 2000 ? Int(user, code == 1000 ? "money" : "diamond")
                                                    : Int(Member(user, "items"), std::to_string(code - 11000));
        // Checked before Pay so the operator learns what the player holds: 30 held against 50
        // asked is a 409. An AdminError is not a Refusal, so it passes through ChangeAccount
        // unchanged.
        if (have < amount) throw AdminError{409, rt::Cat("the player holds ", have, " of ", item, ", less than ", amount)};
        Pay(c, Entry{code, amount});
        // Taken by an operator, not spent in the game.
        if (spent) user[spent] = spentBefore;
    });
}

rt::Json AdminDesk::ResetBox(const AdminAction& a, int slot) {
    if (slot < 0 || slot > 3) throw AdminError{400, "box slot is 0..3"};
    // An empty array is the form of an empty slot; Player reports a slot with fewer than two
    // elements as empty.
    return ChangeAccount(cfg_, set_, store_, a, rt::Cat("reset box slot ", slot),
                         [&](Ctx& c) { BoxSlots(c)[static_cast<size_t>(slot)] = rt::Json::array(); });
}

rt::Json AdminDesk::RevokeTokens(const AdminAction& a) {
    return InTransaction(store_, [&](StoreTransaction& tx) {
        LoadOrThrow(tx, a.userId);  // the account's lock first, as everywhere
        // Counted before the deletion, since the audit row needs the number that was there.
        size_t n = tx.TokensOf(a.userId, a.now).size();
        tx.DeleteTokensOf(a.userId);
        rt::Json was{{"tokens", n}}, is{{"tokens", 0}};
        tx.AddAudit(AuditRow{0, a.now, a.operatorName, a.userId, "revoke tokens", a.reason, rt::Dump(was), rt::Dump(is)});
        rt::LogInfo(rt::Cat("admin: ", a.operatorName, " revoked the tokens of account ", a.userId));
        return rt::Json{{"user_id", a.userId}, {"action", "revoke tokens"}, {"before", was}, {"after", is}};
    });
}

rt::Json AdminDesk::SetBan(const AdminAction& a, bool banned) {
    const char* action = banned ? "ban" : "unban";
    return InTransaction(store_, [&](StoreTransaction& tx) {
        AccountRecord rec = LoadOrThrow(tx, a.userId);
        // Counted before a ban deletes them. Banning an account with 2 tokens records {banned:
        // false, tokens: 2} and then {banned: true, tokens: 0}; an unban leaves the tokens alone
        // and records the same count twice.
        size_t tokens = tx.TokensOf(a.userId, a.now).size();
        tx.SetBanned(a.userId, banned);
        if (banned) tx.DeleteTokensOf(a.userId);
        rt::Json was{{"banned", rec.banned}, {"tokens", tokens}}, is{{"banned", banned}, {"tokens", banned ? 0 : tokens}};
        tx.AddAudit(AuditRow{0, a.now, a.operatorName, a.userId, action, a.reason, rt::Dump(was), rt::Dump(is)});
        rt::LogInfo(rt::Cat("admin: ", a.operatorName, " ", action, " account ", a.userId));
        return rt::Json{{"user_id", a.userId}, {"action", action}, {"before", was}, {"after", is}};
    });
}

rt::Json AdminDesk::Search(const std::string& text) {
    std::string q = Trim(text);
    // The limit of 128 is in bytes, so a nickname in Chinese reaches it with fewer characters.
    if (q.empty() || q.size() > 128 || HasControlChars(q)) throw AdminError{400, "give an id, a login code or part of a nickname"};
    return InTransaction(store_, [&](StoreTransaction& tx) {
        rt::Json rows = rt::Json::array();
        for (const auto& s : tx.FindAccounts(q, 50)) rows.push_back(SummaryJson(s));
        return rt::Json{{"players", rows}};
    });
}

rt::Json AdminDesk::Player(int64_t userId, int64_t now) {
    return InTransaction(store_, [&](StoreTransaction& tx) {
        Account acc(LoadOrThrow(tx, userId));
        const rt::Json& user = acc.Get(kUser);
        rt::Json heroes = rt::Json::array(), skins = rt::Json::array(), talents = rt::Json::array();
        const rt::Json& owned = Member(user, "get_themes");
        if (owned.is_array())
            for (const auto& v : owned) {
                // Owned ids may be stored as numbers or as text; going through the text form reads
                // both. An unreadable entry is listed with id 0 and the name "?".
                auto id = ParseInt(rt::TextForm(v));
                const ThemeRow* t = id ? cfg_.Theme(static_cast<int>(*id)) : nullptr;
                // Type 1 goes to heroes and type 2001 to talents. Everything else lands in skins,
                // including ids the configuration has no row for.
                rt::Json row{{"id", id.value_or(0)}, {"name", t ? t->name : std::string("?")}};
                (t && t->type == 1 ? heroes : t && t->type == 2001 ? talents : skins).push_back(row);
            }
        rt::Json boxes = rt::Json::array();
        const rt::Json& box = Member(user, "box");
        for (size_t i = 0; box.is_array() && i < box.size() && i < 4; ++i) {
            const rt::Json& slot = box[i];
            // A filled slot is a pair, the box id and the time its wait began.
            if (!slot.is_array() || slot.size() < 2) {
                boxes.push_back(rt::Json{{"slot", i}, {"empty", true}});
                continue;
            }
            int64_t id = ParseInt(rt::TextForm(slot[0])).value_or(0), since = ParseInt(rt::TextForm(slot[1])).value_or(0);
            const BoxRow* row = cfg_.Box(static_cast<int>(id));
            // A box that began at 1000 with an openTime of 300 opens at 1300 and is ready from
            // that second on. A box id without a row adds no wait.
            int64_t opensAt = since + (row ? row->openTime : 0);
            boxes.push_back(rt::Json{{"slot", i}, {"box", id}, {"since", since}, {"opens_at", opensAt}, {"ready", now >= opensAt}});
        }
        rt::Json sections = rt::Json::object();
        // The index serves both as section number and as position in kSectionNames, so the two
        // must keep the same order.
        for (size_t i = 0; i < kSectionCount; ++i) sections[kSectionNames[i]] = acc.Get(static_cast<Sec>(i));
        const AccountRecord& rec = acc.Record();
        rt::Json tokens = rt::Json::array();
        for (int64_t e : tx.TokensOf(userId, now)) tokens.push_back(rt::Json{{"expires_at", e}});
        rt::Json audit = rt::Json::array();
        for (const auto& r : tx.ListAudit(userId, 0, 50)) audit.push_back(AuditJson(r));
        rt::Json calls = rt::Json::array();
        // The history is optional; without it the list of recent calls stays empty.
        if (history_)
            for (const auto& n : history_->Recent(userId)) calls.push_back(rt::Json{{"at", n.at}, {"path", n.path}, {"code", n.code}});
        return rt::Json{{"user_id", userId},
                        {"code", rec.code},
                        {"nickname", rec.nickname},
                        {"banned", rec.banned},
                        {"money", Int(user, "money")},
                        {"diamond", Int(user, "diamond")},
                        {"level", Int(user, "level")},
                        {"stage", Int(user, "stage")},
                        {"score", rec.score},
                        {"rank", tx.CountAbove(rec.score, userId) + 1},
                        {"items", Member(user, "items")},
                        {"heroes", heroes},
                        {"skins", skins},
                        {"talents", talents},
                        {"boxes", boxes},
                        {"achievements", acc.Get(kAch)},
                        {"sign", acc.Get(kSign)},
                        {"lottery", acc.Get(kLottery)},
                        {"tokens", tokens},
                        {"recent_calls", calls},
                        {"audit", audit},
                        {"sections", sections}};
    });
}

rt::Json AdminDesk::Audit(int64_t userId, int64_t beforeId) {
    return InTransaction(store_, [&](StoreTransaction& tx) {
        rt::Json rows = rt::Json::array();
        // The console passes 0 as userId when no player was named. One answer holds at most 100
        // rows.
        for (const auto& r : tx.ListAudit(userId, beforeId, 100)) rows.push_back(AuditJson(r));
        return rt::Json{{"audit", rows}};
    });
}

}  // namespace srv
