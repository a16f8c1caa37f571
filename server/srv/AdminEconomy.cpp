// The console's economy page: what the accounts hold, who spends, what
// operators granted and took per day, and the calls and refusals by path
// since this node started.

#include "srv/AdminActions.h"

#include "srv/GameRules.h"
#include "srv/Metrics.h"

#include <map>

namespace srv {

namespace {
constexpr int kDays = 14;
constexpr int kAuditRowsRead = 2000;
}  // namespace

rt::Json AdminDesk::Economy(const Metrics& metrics, int64_t now) {
    auto tx = store_.Begin();
    EconomyTotals totals = tx->Economy();
    rt::Json spenders = rt::Json::object();
    for (const char* currency : {"money", "diamond"}) {
        rt::Json rows = rt::Json::array();
        for (const auto& [s, spent] : tx->TopSpenders(currency, 10))
            rows.push_back(rt::Json{{"user_id", s.userId}, {"nickname", s.nickname}, {"spent", spent}});
        spenders[currency] = rows;
    }
    // Operators' grants and deductions of the last days, from the audit rows
    // (their actions read "grant N of ITEM" / "deduct N of ITEM").
    std::map<std::string, std::array<int64_t, 4>> byDay;  // money granted, money taken, diamond granted, diamond taken
    int64_t since = now - int64_t{kDays} * 86400;
    for (int64_t i = 0; i < kDays; ++i) byDay[rules::DayText(set_, now - i * 86400)] = {};
    for (const auto& r : tx->ListAudit(0, 0, kAuditRowsRead)) {
        if (r.at < since) break;
        bool grant = r.action.rfind("grant ", 0) == 0, deduct = r.action.rfind("deduct ", 0) == 0;
        if (!grant && !deduct) continue;
        size_t of = r.action.find(" of ");
        std::string item = of == std::string::npos ? "" : r.action.substr(of + 4);
        auto amount = ParseInt(std::string_view(r.action).substr(grant ? 6 : 7, of == std::string::npos ? 0 : of - (grant ? 6 : 7)));
        if (!amount || (item != "money" && item != "diamond")) continue;
        auto it = byDay.find(rules::DayText(set_, r.at));
        if (it == byDay.end()) continue;
        it->second[(item == "diamond" ? 2 : 0) + (deduct ? 1 : 0)] += *amount;
    }
    tx.reset();  // nothing written: dropped
    rt::Json days = rt::Json::array();
    for (const auto& [day, v] : byDay)
        days.push_back(rt::Json{{"day", day}, {"money_granted", v[0]}, {"money_deducted", v[1]},
                                {"diamond_granted", v[2]}, {"diamond_deducted", v[3]}});

    Metrics::Counts counts = metrics.Snapshot();
    std::map<std::string, std::array<int64_t, 3>> byPath;  // calls, errors (5xx), refusals
    for (const auto& [key, n] : counts.calls) {
        auto& row = byPath[key.first];
        row[0] += n;
        if (key.second >= 500) row[1] += n;
    }
    for (const auto& [key, n] : counts.refusals) byPath[key.first][2] += n;
    rt::Json paths = rt::Json::array();
    int64_t logins = 0, errors = 0, refusals = 0, calls = 0;
    for (const auto& [path, v] : byPath) {
        if (path == "admin") continue;
        paths.push_back(rt::Json{{"path", path}, {"calls", v[0]}, {"errors", v[1]}, {"refusals", v[2]}});
        calls += v[0];
        errors += v[1];
        refusals += v[2];
        if (path == "user/login") logins += v[0] - v[2];
    }
    return rt::Json{{"accounts", totals.accounts},
                    {"banned", totals.banned},
                    {"money_in_circulation", totals.money},
                    {"diamond_in_circulation", totals.diamond},
                    {"top_spenders", spenders},
                    {"operator_flows", days},
                    {"calls", calls},
                    {"logins", logins},
                    {"errors", errors},
                    {"refusals", refusals},
                    {"store_write_failures", counts.writeFailures},
                    {"by_path", paths}};
}

}  // namespace srv
