// The platform service's three endpoints (Game's part for them): its login,
// the lobby configuration, and the anonymous event intake.
//
// The intake needs no token, so it is bounded on every side: a rate per
// address and per device ("uuid"), a cap on a request's body, on its number
// of events and on each event's text, and a retention (events older than
// `eventKeepDays`, and a device's beyond its newest `eventKeepPerDevice`, are
// dropped by the server). A platform login counts as one event of its address.

#include "srv/Game.h"
#include "srv/GameRules.h"
#include "srv/RateLimiter.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace srv {

using namespace rules;

namespace {

// The service's bodies are not valid JSON (inner quotes unescaped), so values
// are picked out by name: the text between the quotes after `"name":`.
std::string LenientValue(std::string_view body, std::string_view name, size_t from = 0, size_t* end = nullptr) {
    std::string needle = "\"" + std::string(name) + "\"";
    size_t k = body.find(needle, from);
    if (k == std::string_view::npos) return "";
    size_t colon = body.find(':', k + needle.size());
    if (colon == std::string_view::npos) return "";
    size_t q1 = body.find('"', colon + 1);
    if (q1 == std::string_view::npos) return "";
    size_t q2 = body.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return "";
    if (end) *end = q2 + 1;
    std::string v = Trim(body.substr(q1 + 1, q2 - q1 - 1));
    if (v.size() > 256) v.resize(256);
    if (!IsValidUtf8(v)) v.clear();
    return v;
}

struct Event {
    std::string eventId, detail, extra;
    size_t bytes = 0;  // its span of the body
};

// Reads up to `most` + 1 events (one more tells that there were too many).
std::vector<Event> ReadEvents(std::string_view body, int most) {
    std::vector<Event> out;
    size_t pos = 0;
    while (static_cast<int>(out.size()) <= most) {
        size_t start = body.find("\"eventId\"", pos);
        size_t end = 0;
        Event e;
        e.eventId = LenientValue(body, "eventId", pos, &end);
        if (end == 0) break;
        pos = end;
        size_t detailEnd = 0, extraEnd = 0;
        e.detail = LenientValue(body, "detail", pos, &detailEnd);
        e.extra = LenientValue(body, "extraNum", pos, &extraEnd);
        // An event's fields come before the next event's name.
        size_t next = body.find("\"eventId\"", pos);
        if (detailEnd > next) detailEnd = 0, e.detail.clear();
        if (extraEnd > next) extraEnd = 0, e.extra.clear();
        pos = std::max({pos, detailEnd, extraEnd});
        e.bytes = pos - start;
        out.push_back(std::move(e));
    }
    return out;
}

// Dropping old events runs at most this often, from the intake itself.
constexpr int64_t kPruneEverySeconds = 60;

}  // namespace

bool Game::IsSdkPath(const std::string& path) const {
    return path == "default/login/reqLogin" || path == "default/lobby/reqConfig" || path == "collect/pushEvents";
}

Reply Game::HandleSdk(const std::string& path, const std::string& body, const std::string& remoteIp, int64_t now) {
    return Guarded(path, [&]() -> Reply {
        if (path == "default/login/reqLogin") {
            std::string openid = LenientValue(body, "openid");
            if (openid.empty() || HasControlChars(openid)) return Refuse(kMalformed, "缺少openid");
            // Every new open id is a row: the address's allowance pays for it.
            if (!eventsByIp_->Allow(remoteIp, now)) return Refuse(kLimit, "请求太频繁，请稍后再试", 429);
            auto tx = store_.Begin();
            int64_t id = tx->SdkUserId(openid, now);
            tx->Commit();
            rt::Json out = rt::Json{{"code", "0"}, {"message", ""}, {"data", rt::Json{{"userId", std::to_string(id)}}}};
            return Reply{200, rt::Dump(out)};
        }
        if (path == "default/lobby/reqConfig") {
            rt::Json data = rt::Json::object();
            size_t open = body.find('['), close = body.find(']', open == std::string::npos ? 0 : open);
            if (open != std::string::npos && close != std::string::npos) {
                std::string_view names = std::string_view(body).substr(open + 1, close - open - 1);
                size_t start = 0;
                int count = 0;
                while (start <= names.size() && count < 32) {
                    size_t comma = names.find(',', start);
                    if (comma == std::string_view::npos) comma = names.size();
                    std::string name = Trim(names.substr(start, comma - start));
                    start = comma + 1;
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                    if (name.empty() || !IsValidUtf8(name) || name.size() > 64) continue;
                    data[name] = config_->AppSettingText(name);
                    ++count;
                }
            }
            return Reply{200, rt::Dump(rt::Json{{"code", "0"}, {"message", ""}, {"data", data}})};
        }
        return PushEvents(body, remoteIp, now);
    });
}

Reply Game::PushEvents(const std::string& body, const std::string& remoteIp, int64_t now) {
    if (body.size() > static_cast<size_t>(settings_.eventBatchBytes)) return Refuse(kMalformed, "上报内容太大", 413);
    std::vector<Event> events = ReadEvents(body, settings_.eventsPerBatch);
    if (static_cast<int>(events.size()) > settings_.eventsPerBatch) return Refuse(kMalformed, "一次上报的事件太多", 413);
    for (const Event& e : events)
        if (e.bytes > static_cast<size_t>(settings_.eventBytes)) return Refuse(kMalformed, "上报的事件太大", 413);
    std::string uuid = LenientValue(body, "uuid");
    if (HasControlChars(uuid)) uuid.clear();
    if (events.empty()) return Reply{200, "{\"code\":\"0\"}"};
    int n = static_cast<int>(events.size());
    // The device's allowance is asked only once the address's was granted, so
    // a flood of fresh device ids is stopped by its address.
    if (!eventsByIp_->Allow(remoteIp, now, n) || !eventsByDevice_->Allow(uuid, now, n))
        return Refuse(kLimit, "上报太频繁，请稍后再试", 429);

    {
        auto tx = store_.Begin();
        for (const Event& e : events) tx->AddSdkEvent(uuid, e.eventId, e.detail, e.extra, now);
        tx->CapSdkEventsOf(uuid, settings_.eventKeepPerDevice);
        tx->Commit();
    }
    PruneEvents(now);
    return Reply{200, "{\"code\":\"0\"}"};
}

// One batch of the events past their days, by whichever intake call comes
// first after a minute; its own transaction, so a failure costs no event.
void Game::PruneEvents(int64_t now) {
    int64_t due = nextPruneAt_.load();
    if (now < due || !nextPruneAt_.compare_exchange_strong(due, now + kPruneEverySeconds)) return;
    try {
        auto tx = store_.Begin();
        tx->PruneSdkEvents(now - static_cast<int64_t>(settings_.eventKeepDays) * 24 * 3600);
        tx->Commit();
    } catch (const std::exception& e) {
        rt::LogWarn(rt::Cat("server: dropping old platform events failed: ", e.what()));
    }
}

}  // namespace srv
