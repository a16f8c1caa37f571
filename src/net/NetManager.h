#pragma once
// The game backend client. Calls are queued and sent one at a time; an
// accepted answer is merged into the account snapshot before the caller's
// success callback runs. The login goes around the queue.

#include "frame/Instance.h"
#include "net/HttpPost.h"
#include "net/NetCallback.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

class NetAccount;

class NetManager : public rt::Component, public ManagerInstance<NetManager> {
public:
    static constexpr const char* kTypeName = "NetManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override;

    // Fixed request headers, in the order they are sent.
    std::vector<std::pair<std::string, std::string>> requestHeader;
    std::deque<HttpPost> HttpPostList;
    bool isRunning = false;
    // Login attempts left after the first one.
    int LoginNumber = 1;
    NetAccount* mNetAccount = nullptr;

    // Queue and send.
    void HttpPostRequest(HttpPost post);
    void HttpPostRequest_Send();
    void PostRequest(const std::string& path, const std::string& query, NetCallback completecb, NetCallback errorcb);

    // The query text of a queued call with the given token (both body forms).
    std::string BuildQuery(const HttpPost& post, const std::string& token);

    // Login (around the queue).
    void LoadNimb(const std::string& code);
    void LoadNimb_Pos(const std::string& path, const std::string& query, NetCallback completecb, NetCallback errorcb);
    void LoadNimb_Completecb(const std::string& text);
    void LoadNimb_Errorcb(const std::string& text);
    void SetAccountDataCallBack(const std::string& text);
    // The login query for the current login parameters.
    std::string BuildLoginQuery() const;

    // Where the login stands. It fails after its one retry of a transfer
    // failure, on a refusal, on a failed table call or on a cached document
    // that does not load; the load view then shows a notice whose button
    // calls RetryLogin.
    enum class LoginStage { NotStarted, Running, Done, Failed };
    LoginStage MLoginStage() const { return mLoginStage; }
    // What failed, in the log's words ("" unless Failed).
    const std::string& MLoginFailure() const { return mLoginFailure; }
    // Records the failure (logged) and ends this login.
    void LoginFailed(const std::string& what);
    // A fresh login with the same code, with its own one retry; the snapshot
    // of a half-done login is dropped, so the tables load again.
    void RetryLogin();

    // Backend calls. Every one but the table call sends "t" first.
    void NET_config_table(NetCallback completecb, NetCallback errorcb);
    void NET_user_auth(NetCallback completecb, NetCallback errorcb, const std::string& nickname,
                       const std::string& avatar, const std::string& gender, const std::string& country,
                       const std::string& province, const std::string& city);
    void NET_game_start(NetCallback completecb, NetCallback errorcb, int stage);
    void NET_game_end(NetCallback completecb, NetCallback errorcb, int stage, int kill, int item, float exp,
                      const std::string& reward_entities, const std::string& drop_ids);
    void NET_theme_fission(NetCallback completecb, NetCallback errorcb, int skinid);
    void NET_theme_Equip(NetCallback completecb, NetCallback errorcb, int skinid);
    void NET_theme_Buy(NetCallback completecb, NetCallback errorcb, int skinid, const std::string& consume_entities);
    void NET_fission_vd(NetCallback completecb, NetCallback errorcb, const std::string& reward_item,
                        const std::string& reward_num, const std::string& channel);
    void NET_fission_deduct(NetCallback completecb, NetCallback errorcb, const std::string& item,
                            const std::string& num);
    void NET_client_set(NetCallback completecb, NetCallback errorcb, const std::string& key, const std::string& val);
    void NET_client_get(NetCallback completecb, NetCallback errorcb);
    void NET_mall_buy(NetCallback completecb, NetCallback errorcb, int id, const std::string& consume_entities,
                      const std::string& channel);
    void NET_mall_refresh(NetCallback completecb, NetCallback errorcb, const std::string& consume_entities,
                          const std::string& channel);
    void NET_box_open(NetCallback completecb, NetCallback errorcb, int id, int index, const std::string& channel);
    void NET_ranking_get(NetCallback completecb, NetCallback errorcb, const std::string& flag, int n);
    void NET_Sign(NetCallback completecb, NetCallback errorcb, const std::string& reward_item,
                  const std::string& reward_num, int video);
    void NET_achievement_getRewards(NetCallback completecb, NetCallback errorcb, int type);
    void NET_Lottery(NetCallback completecb, NetCallback errorcb, const std::string& consume_entities,
                     const std::string& channel);
    void NET_fission_drop(NetCallback completecb, NetCallback errorcb, const std::string& reward_entities,
                          const std::string& drop_ids, const std::string& consume_entities,
                          const std::string& channel);
    // `level`: the tier the view shows; the backend refuses one not reached or already paid.
    void NET_fission_levelreward(NetCallback completecb, NetCallback errorcb, int level);

    // Decimal text of a float as the backend expects it ("500", "37.5").
    static std::string FloatText(float v);

private:
    HttpPost Call(const char* path, NetCallback completecb, NetCallback errorcb);
    void onHttpRequestComplete(const std::string& text, const NetCallback& completecb, const NetCallback& errorcb);
    void FinishRequest();

    std::mt19937 mFiller{std::random_device{}()};
    LoginStage mLoginStage = LoginStage::NotStarted;
    std::string mLoginFailure;
};
