/*
 * Sends the game's calls to the backend over HTTP and runs the login. Each NET_ method fills an
 * HttpPost and puts it in one queue, which has a single request under way at a time; its answer is
 * checked, merged into the account snapshot and handed to the caller before the next one leaves.
 * The login request goes around that queue, but the table load that may follow it uses the queue.
 * Both paths share the request headers and the NetAccount, whose snapshot supplies the token, so
 * OnCreate has to run before requests are sent.
 */
#include "net/NetManager.h"

#include "data/Tool.h"
#include "frame/EventManager.h"
#include "frame/GameManager.h"
#include "net/NetAccount.h"
#include "net/NetCodec.h"
#include "net/NetSettings.h"
#include "net/PROTOCOLS.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"

#include <charconv>

namespace {

// Runs a caller's callback; a failing one is logged and the queue goes on.
void Invoke(const NetCallback& cb, const std::string& text) {
    if (!cb) return;
    try {
        cb(text);
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("回调异常-->>>", e.what()));
    }
}

// Copies the pair list into the client's header type for each request, so requestHeader itself
// stays unchanged.
rt::HttpHeaders Headers(const std::vector<std::pair<std::string, std::string>>& h) { return {h.begin(), h.end()}; }

}  // namespace

void NetManager::OnCreate() {
    StoreInstance(this);
    mNetAccount = &NetAccount::CurAccount();
    // A code already present is kept, so creating the manager again does not replace an identity
    // set through LoadNimb.
    if (mNetAccount->Code.empty()) mNetAccount->InitLoginParams();
    // Cleared first because the entries are appended: a second OnCreate would otherwise send each
    // header twice.
    requestHeader.clear();
    requestHeader.emplace_back("Content-Type", "application/json");
    requestHeader.emplace_back("sKey", NetSettings::Current().accessKey);
}

std::string NetManager::FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Starts a post with its path and callbacks; nothing is sent until the caller has added the
// parameters and passed it to HttpPostRequest.
HttpPost NetManager::Call(const char* path, NetCallback completecb, NetCallback errorcb) {
    return HttpPost(path, std::move(completecb), std::move(errorcb));
}

// ---- queue ----------------------------------------------------------------

void NetManager::HttpPostRequest(HttpPost post) {
    // The post joins the queue even when idle, so sending has one path. A call made inside a
    // callback finds isRunning still set and waits until that callback has returned, when
    // FinishRequest sends the next post.
    HttpPostList.push_back(std::move(post));
    if (!isRunning) HttpPostRequest_Send();
}

// Builds the text sent as both the URL's query and the body. The token, if the post wants one,
// stands in front in plain form; the parameters follow either as one encoded "_r" value or as
// ordinary name=value pairs, depending on the protocol.
std::string NetManager::BuildQuery(const HttpPost& post, const std::string& token) {
    std::string query;
    if (post.hasToken) query = "token=" + NetCodec::PercentEncode(token) + "&";
    if (PROTOCOLS::IsEncoded(post.protocol)) {
        const std::string& alphabet = NetSettings::Current().alphabet;
        std::uniform_int_distribution<int> draw(0, 99);
        std::string filler;
        // The draw of 0 to 99 is folded to 0 to 35, and the second remainder keeps the index
        // inside a shorter alphabet. The alphabet must not be empty, since its size is the
        // divisor.
        for (int i = 0; i < 4; ++i) filler += alphabet[static_cast<std::size_t>(draw(mFiller) % 36) % alphabet.size()];
        // Values are JSON-escaped, and the Base64 covers their UTF-8 bytes, so
        // quotes and non-ASCII text arrive as they were typed.
        std::string json = "{";
        bool first = true;
        for (const auto& [name, value] : post.paramDic) {
            if (!first) json += ',';
            first = false;
            // Each value goes out as a JSON string, numbers included: an "id" of 7 gives
            // {"id":"7"}.
            json += '"' + NetCodec::JsonEscape(name) + "\":\"" + NetCodec::JsonEscape(value) + '"';
        }
        json += '}';
        // The four filler characters come before the Base64 text, so the encoded part starts at
        // the fifth character of the value. {"id":"7"} is sent as "_r=", the filler and then
        // "eyJpZCI6IjcifQ==".
        query += "_r=" + filler + NetCodec::base64Encode(json);
    } else {
        bool first = true;
        for (const auto& [name, value] : post.paramDic) {
            if (!first) query += '&';
            first = false;
            query += NetCodec::PercentEncode(name) + "=" + NetCodec::PercentEncode(value);
        }
    }
    return query;
}

void NetManager::HttpPostRequest_Send() {
    if (HttpPostList.empty()) return;
    // Set before the transfer starts, so that calls arriving meanwhile are queued; FinishRequest
    // clears it.
    isRunning = true;
    HttpPost post = std::move(HttpPostList.front());
    HttpPostList.pop_front();
    // The token is read when the post leaves the queue, not when it was added, so a waiting call
    // uses the one from the latest merged answer.
    std::string token = mNetAccount ? mNetAccount->CurAccountData.MToken() : std::string();
    std::string query = BuildQuery(post, token);
    PostRequest(post.protocol, query, std::move(post.completecb), std::move(post.errorcb));
}

void NetManager::PostRequest(const std::string& path, const std::string& query, NetCallback completecb,
                             NetCallback errorcb) {
    std::string url = PROTOCOLS::PROTOCOL_URL() + path + "?" + query;
    // The answer may arrive after the manager is gone; the reference lets the handler notice this,
    // where a plain pointer would dangle.
    rt::Ref<NetManager> self(this);
    rt::HttpClient::Default().Post(
        url, Headers(requestHeader), query,
        [self, path, completecb = std::move(completecb), errorcb = std::move(errorcb)](const rt::HttpResponse& r) {
            NetManager* me = self.Get();
            if (!me) return;  // the manager went away with its scene
            // Whatever the answer's handling throws, this request is over:
            // the queue moves on once the callbacks have returned or failed.
            struct Finish {
                rt::Ref<NetManager> manager;
                ~Finish() {
                    // Looked up again because a callback may have destroyed the manager after the
                    // check above.
                    if (NetManager* m = manager.Get()) m->FinishRequest();
                }
            } finish{self};
            if (r.Failed()) {
                rt::LogError(rt::Cat("Http请求失败-->>>", path, " ", NetCodec::RedactSecrets(r.error), " 回复-->>>",
                                    NetCodec::RedactSecrets(r.body)));
                if (errorcb) {
                    auto table = Tool::AnalayJsonString(r.body);
                    rt::LogInfo(rt::Cat("Error! Http request error...", table ? table->Text("message") : std::string()));
                    // After a failed transfer errorcb receives the raw body, which need not be
                    // JSON, so callers must cope with text that does not parse.
                    Invoke(errorcb, r.body);
                }
            } else if (completecb) {
                // Without a completecb the answer is neither checked nor merged into the snapshot;
                // the request just ends.
                me->onHttpRequestComplete(r.body, completecb, errorcb);
            }
        });
}

void NetManager::onHttpRequestComplete(const std::string& text, const NetCallback& completecb,
                                       const NetCallback& errorcb) {
    std::string why;
    auto table = Tool::AnalayJsonString(text, &why);
    std::string code = table ? table->Text("code") : std::string();
    // A delivered answer counts as success only with the code "0". Anything else goes whole to
    // errorcb, so the caller can read the message itself.
    if (!table || code != "0") {
        std::string message = table ? table->Text("message") : "回复不是JSON对象: " + why;
        rt::LogInfo(rt::Cat("Error! Http request complete error", message));
        Invoke(errorcb, text);
        return;
    }
    // The merge raises the money event, so listeners of every view run inside
    // it: guard it like the callbacks. A merge that failed part way still
    // reports success, as the backend accepted the call.
    if (mNetAccount) {
        try {
            // Merged before completecb runs, so the callback already reads the new values from the
            // snapshot. No callback is passed here because completecb is invoked below, outside
            // this try block.
            mNetAccount->SetAccountData(text, nullptr);
        } catch (const std::exception& e) {
            rt::LogError(rt::Cat("回复合并异常-->>>", e.what()));
        }
    }
    Invoke(completecb, text);
}

void NetManager::FinishRequest() {
    // Cleared before sending, because HttpPostRequest_Send returns early on an empty queue and
    // would leave the flag set; later calls would then wait for an answer that is not coming.
    isRunning = false;
    HttpPostRequest_Send();
}

// ---- login ----------------------------------------------------------------

std::string NetManager::BuildLoginQuery() const {
    // mNetAccount must be set by now; LoadNimb sees to that before it calls this.
    const NetAccount& a = *mNetAccount;
    auto e = [](const std::string& v) { return NetCodec::PercentEncode(v); };
    // The '$' after the device is added outside the encoding and goes out as it is: a device "My
    // Phone" gives "device=My%20Phone$". Encoded with the value it would be "%24". Empty fields
    // are still sent, as in "nickname=".
    return "code=" + e(a.Code) + "&nickname=" + e(a.NickName) + "&avatar=" + e(a.Avatar) + "&gender=" + e(a.Gender) +
           "&country=" + e(a.Country) + "&province=" + e(a.Province) + "&city=" + e(a.City) + "&device=" +
           e(a.Device) + "$&share_id=" + e(a.ShareId) + "&scene=" + e(a.Scene) + "&v=" + e(a.ver);
}

// Starts one login attempt and uses up one count. From LoginNumber 1, the first attempt leaves 0
// and the second -1, after which further calls return at once without touching the stage or the
// failure text.
void NetManager::LoadNimb(const std::string& code) {
    if (LoginNumber < 0) return;
    --LoginNumber;
    mLoginStage = LoginStage::Running;
    mLoginFailure.clear();
    if (!mNetAccount) mNetAccount = &NetAccount::CurAccount();
    // An empty code means "keep the present one", which both the automatic second attempt and
    // RetryLogin rely on.
    if (!code.empty()) mNetAccount->Code = code;
    LoadNimb_Pos(PROTOCOLS::Login, BuildLoginQuery(), [this](const std::string& t) { LoadNimb_Completecb(t); },
                 [this](const std::string& t) { LoadNimb_Errorcb(t); });
}

// Posts directly, without touching isRunning or the queue, so the login does not wait behind other
// calls. The raw pointers in LoadNimb's callbacks hold because the handler checks the reference
// before it invokes either one.
void NetManager::LoadNimb_Pos(const std::string& path, const std::string& query, NetCallback completecb,
                              NetCallback errorcb) {
    std::string url = PROTOCOLS::PROTOCOL_URL() + path + "?" + query;
    rt::Ref<NetManager> self(this);
    rt::HttpClient::Default().Post(
        url, Headers(requestHeader), query,
        [self, completecb = std::move(completecb), errorcb = std::move(errorcb)](const rt::HttpResponse& r) {
            if (!self.Get()) return;
            if (r.Failed()) {
                rt::LogError(rt::Cat("登陆请求失败-->>>", NetCodec::RedactSecrets(r.error), " 回复-->>>",
                                    NetCodec::RedactSecrets(r.body)));
                Invoke(errorcb, "");
                return;
            }
            Invoke(completecb, r.body);
        });
}

void NetManager::LoadNimb_Completecb(const std::string& text) {
    auto table = Tool::AnalayJsonString(text);
    // An answer that refuses the login ends it at once; the second attempt is for transfers that
    // failed.
    if (!table || table->Text("code") != "0") {
        rt::LogError("登陆失败");
        LoginFailed(rt::Cat("后台拒绝登录: ", table ? table->Text("message") : std::string("回复不是JSON对象")));
        return;
    }
    // The token authorises every later call: the log shows only that it came.
    rt::LogInfo(rt::Cat("登陆成功JSON--》", NetCodec::RedactToken(table->Text("token"))));
    // On a first answer this builds the snapshot and then loads the tables, from the cache or
    // through NET_config_table. SetAccountDataCallBack runs once they are built; a table load that
    // fails ends in LoginFailed instead.
    mNetAccount->SetAccountData(text, [this](const std::string& t) { SetAccountDataCallBack(t); });
}

void NetManager::LoadNimb_Errorcb(const std::string& /*text*/) {
    rt::LogError("SDK--->>登陆失败");
    // The transfer's own error is in the line before; the retry was the last attempt.
    if (LoginNumber < 0) {
        LoginFailed(rt::Cat("登录请求两次都没有得到回复 (", PROTOCOLS::PROTOCOL_URL(), PROTOCOLS::Login, ")"));
        return;
    }
    // Reached with LoginNumber at 0, after the first attempt failed; this call takes it to -1, so
    // another failure ends in the branch above.
    LoadNimb("");
}

void NetManager::SetAccountDataCallBack(const std::string& /*text*/) {
    rt::LogInfo("SDK--->>登陆完成");
    // Set before the event is raised, so listeners already find the login finished, and a
    // LoginFailed or RetryLogin they trigger has no effect.
    mLoginStage = LoginStage::Done;
    EventManager::GameRun(GameStatType::LoginServer);
}

// Also called by NetAccount when the tables cannot be loaded. A finished login stays finished;
// otherwise the stage becomes Failed, which lets RetryLogin through, and the newest reason
// replaces the earlier one.
void NetManager::LoginFailed(const std::string& what) {
    if (mLoginStage == LoginStage::Done) return;
    mLoginStage = LoginStage::Failed;
    mLoginFailure = what;
    rt::LogError(rt::Cat("登录失败,等待玩家重试-->>>", what));
}

void NetManager::RetryLogin() {
    if (mLoginStage == LoginStage::Running || mLoginStage == LoginStage::Done) return;
    rt::LogInfo("重新登录-->>>");
    // One allows two attempts, as LoadNimb still runs when the count is 0.
    LoginNumber = 1;
    if (!mNetAccount) mNetAccount = &NetAccount::CurAccount();
    // Without this, a snapshot left by a login that stopped at the tables would send the next
    // answer down the merge path, which reports completion without loading them. NetAccount's note
    // of a failed cache survives the call, so the next load asks the backend.
    mNetAccount->ForgetAccountData();
    LoadNimb("");
}

// ---- calls ----------------------------------------------------------------

namespace {
// The "t" parameter of the calls below: Unix seconds, read when the call is made and not when it
// leaves the queue.
std::string Now() { return std::to_string(Tool::NowUnixSeconds()); }
}  // namespace

// NetAccount calls this when its cached tables are missing, of another version or failed to load.
// The snapshot must already hold the login answer, because the version asked for comes from it and
// is sent under two names.
void NetManager::NET_config_table(NetCallback completecb, NetCallback errorcb) {
    const AccountData& d = mNetAccount->CurAccountData;
    HttpPost p = Call(PROTOCOLS::Config, std::move(completecb), std::move(errorcb));
    p.Add("token", d.MToken()).Add("version", d.MTable_version()).Add("v", d.MTable_version());
    HttpPostRequest(std::move(p));
}

// Sends the profile values given here; the login parameters in NetAccount are left as they are, so
// this call alone does not change a later login query.
void NetManager::NET_user_auth(NetCallback completecb, NetCallback errorcb, const std::string& nickname,
                               const std::string& avatar, const std::string& gender, const std::string& country,
                               const std::string& province, const std::string& city) {
    HttpPost p = Call(PROTOCOLS::user_auth, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("nickname", nickname).Add("avatar", avatar).Add("gender", gender).Add("country", country);
    p.Add("province", province).Add("city", city);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_game_start(NetCallback completecb, NetCallback errorcb, int stage) {
    HttpPost p = Call(PROTOCOLS::game, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("stage", std::to_string(stage));
    HttpPostRequest(std::move(p));
}

void NetManager::NET_game_end(NetCallback completecb, NetCallback errorcb, int stage, int kill, int item, float exp,
                              const std::string& reward_entities, const std::string& drop_ids) {
    // The play id and the result are taken from the GameManager at the moment of the call, so it
    // must still hold the finished game. Without a GameManager an empty id and a loss ("0") are
    // sent.
    GameManager* gm = GameManager::Instance();
    HttpPost p = Call(PROTOCOLS::end, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("play_id", gm ? gm->mPlay_id : std::string()).Add("win", gm && gm->mGameIsWin ? "1" : "0");
    p.Add("stage", std::to_string(stage)).Add("kill", std::to_string(kill)).Add("item", std::to_string(item));
    p.Add("exp", FloatText(exp)).Add("reward_entities", reward_entities).Add("drop_ids", drop_ids);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_theme_fission(NetCallback completecb, NetCallback errorcb, int skinid) {
    HttpPost p = Call(PROTOCOLS::fission, std::move(completecb), std::move(errorcb));
    // The channel is fixed to "video" here, whereas calls such as NET_fission_vd let the caller
    // choose it.
    p.Add("t", Now()).Add("id", std::to_string(skinid)).Add("channel", "video");
    HttpPostRequest(std::move(p));
}

void NetManager::NET_theme_Equip(NetCallback completecb, NetCallback errorcb, int skinid) {
    HttpPost p = Call(PROTOCOLS::Equip, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("id", std::to_string(skinid));
    HttpPostRequest(std::move(p));
}

void NetManager::NET_theme_Buy(NetCallback completecb, NetCallback errorcb, int skinid,
                               const std::string& consume_entities) {
    HttpPost p = Call(PROTOCOLS::Buy, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("id", std::to_string(skinid)).Add("consume_entities", consume_entities);
    HttpPostRequest(std::move(p));
}

// The reward's item and number are text and go out as given; the caller is responsible for their
// format.
void NetManager::NET_fission_vd(NetCallback completecb, NetCallback errorcb, const std::string& reward_item,
                                const std::string& reward_num, const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::fission_vd, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("reward_item", reward_item).Add("reward_num", reward_num).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_fission_deduct(NetCallback completecb, NetCallback errorcb, const std::string& item,
                                    const std::string& num) {
    HttpPost p = Call(PROTOCOLS::fission_deduct, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("item", item).Add("num", num);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_client_set(NetCallback completecb, NetCallback errorcb, const std::string& key,
                                const std::string& val) {
    HttpPost p = Call(PROTOCOLS::client_set, std::move(completecb), std::move(errorcb));
    // The type is "string" for each key, so a caller storing a number must turn it into text first
    // and parse it after reading it back.
    p.Add("t", Now()).Add("key", key).Add("val", val).Add("type", "string");
    HttpPostRequest(std::move(p));
}

void NetManager::NET_client_get(NetCallback completecb, NetCallback errorcb) {
    HttpPost p = Call(PROTOCOLS::client_get, std::move(completecb), std::move(errorcb));
    p.Add("t", Now());
    HttpPostRequest(std::move(p));
}

// consume_entities is passed on unread. Any new balance in the answer reaches the snapshot through
// the merge before completecb runs, so callers need not apply it themselves.
void NetManager::NET_mall_buy(NetCallback completecb, NetCallback errorcb, int id, const std::string& consume_entities,
                              const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::mall_buy, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("id", std::to_string(id)).Add("consume_entities", consume_entities).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_mall_refresh(NetCallback completecb, NetCallback errorcb, const std::string& consume_entities,
                                  const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::mall_refresh, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("consume_entities", consume_entities).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

void NetManager::NET_box_open(NetCallback completecb, NetCallback errorcb, int id, int index,
                              const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::box_open, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("id", std::to_string(id)).Add("index", std::to_string(index)).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

// n is sent as decimal text without a range check here, as are the other integers in these calls.
void NetManager::NET_ranking_get(NetCallback completecb, NetCallback errorcb, const std::string& flag, int n) {
    HttpPost p = Call(PROTOCOLS::ranking_get, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("flag", flag).Add("n", std::to_string(n));
    HttpPostRequest(std::move(p));
}

void NetManager::NET_Sign(NetCallback completecb, NetCallback errorcb, const std::string& reward_item,
                          const std::string& reward_num, int video) {
    HttpPost p = Call(PROTOCOLS::Sign, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("reward_item", reward_item).Add("reward_num", reward_num).Add("video", std::to_string(video));
    HttpPostRequest(std::move(p));
}

void NetManager::NET_achievement_getRewards(NetCallback completecb, NetCallback errorcb, int type) {
    HttpPost p = Call(PROTOCOLS::achievement_getRewards, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("type", std::to_string(type));
    HttpPostRequest(std::move(p));
}

void NetManager::NET_Lottery(NetCallback completecb, NetCallback errorcb, const std::string& consume_entities,
                             const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::Lottery, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("consume_entities", consume_entities).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

// Carries both sides of an exchange in one post, the rewards with their drop ids and what is
// consumed, so the backend receives them together.
void NetManager::NET_fission_drop(NetCallback completecb, NetCallback errorcb, const std::string& reward_entities,
                                  const std::string& drop_ids, const std::string& consume_entities,
                                  const std::string& channel) {
    HttpPost p = Call(PROTOCOLS::fission_drop, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("reward_entities", reward_entities).Add("drop_ids", drop_ids);
    p.Add("consume_entities", consume_entities).Add("channel", channel);
    HttpPostRequest(std::move(p));
}

// Like the calls above, it returns before anything is known; the outcome arrives through one of
// the two callbacks.
void NetManager::NET_fission_levelreward(NetCallback completecb, NetCallback errorcb, int level) {
    HttpPost p = Call(PROTOCOLS::fission_levelreward, std::move(completecb), std::move(errorcb));
    p.Add("t", Now()).Add("level", std::to_string(level));
    HttpPostRequest(std::move(p));
}
