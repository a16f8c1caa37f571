/*
 * Saves a call's values under a key made from its path, sends them, and removes the saved copy
 * once an answer carries a code. Send and ResendKept share Post, which notes the manager carrying
 * each path so that ResendKept can pass over a call still under way. ResendKept gets its values
 * back through Kept, which also discards entries it cannot use.
 */
#include "net/KeptCalls.h"

#include "net/NetManager.h"
#include "platform/core/Json.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

#include <map>
#include <string_view>

namespace kept_calls {
namespace {

std::string Key(const calls::Call& call) { return "kept_call." + std::string(call.path); }

// Entries with a copy on its way now, and the manager carrying it (a copy
// queued on a manager that is gone since will never be answered).
std::map<std::string_view, const NetManager*>& OnItsWay() {
    static std::map<std::string_view, const NetManager*> paths;
    return paths;
}

bool Travelling(const calls::Call& call) {
    auto it = OnItsWay().find(call.path);
    return it != OnItsWay().end() && it->second == NetManager::Existing();
}

void Store(const calls::Call& call, const std::vector<std::string>& values) {
    rt::Json list = rt::Json::array();
    for (const std::string& v : values) list.push_back(v);
    rt::KeyValueStore::Default().SetString(Key(call), rt::Dump(list));
}

void Post(const calls::Call& call, std::vector<std::string> values, CallDone done) {
    NetManager* net = NetManager::Instance();
    OnItsWay()[call.path] = net;
    net->SendValues(call, std::move(values), [&call, done = std::move(done)](const CallResult& answer) {
        // The mark is cleared before `done` runs, so a ResendKept made from inside the callback
        // may send an unanswered call again.
        OnItsWay().erase(call.path);
        if (answer.Answered()) {
            rt::KeyValueStore::Default().Remove(Key(call));
            if (!answer.ok) rt::LogWarn(rt::Cat("保留的请求被拒绝,不再重发-->>>", call.path, " ", answer.code, " ", answer.message));
        } else {
            rt::LogWarn(rt::Cat("请求没有回复,保留待重发-->>>", call.path));
        }
        if (done) done(answer);
    });
}

}  // namespace

const std::vector<const calls::Call*>& KeptEntries() {
    static const std::vector<const calls::Call*> entries = {&calls::GameEnd, &calls::FissionVideo};
    return entries;
}

void Send(const calls::Call& call, std::vector<std::string> values, CallDone done) {
    // Stored first, because Post moves the values away and its answer handler removes the stored
    // copy.
    Store(call, values);
    Post(call, std::move(values), std::move(done));
}

std::vector<std::string> Kept(const calls::Call& call) {
    std::vector<std::string> out;
    const std::string text = rt::KeyValueStore::Default().GetString(Key(call));
    if (text.empty()) return out;
    auto list = rt::ParseJsonArray(text);
    // Values are matched to parameters by position, so a list of two for an entry with three
    // parameters is dropped.
    if (!list || list->size() != call.params.count) {
        rt::LogError(rt::Cat("保留的请求无法读取,丢弃-->>>", call.path, " ", text));
        rt::KeyValueStore::Default().Remove(Key(call));
        return out;
    }
    for (const rt::Json& v : *list) out.push_back(v.is_string() ? v.get<std::string>() : rt::TextForm(v));
    return out;
}

void ResendKept() {
    // Without a manager nothing is read or sent, and the kept calls wait for a later ResendKept.
    if (!NetManager::Existing()) return;
    for (const calls::Call* call : KeptEntries()) {
        if (Travelling(*call)) continue;
        std::vector<std::string> values = Kept(*call);
        if (values.empty()) continue;
        rt::LogInfo(rt::Cat("重发保留的请求-->>>", call->path));
        // Only the values are stored, not the first caller's callback, so a resent call reports to
        // nobody.
        Post(*call, std::move(values), nullptr);
    }
}

}  // namespace kept_calls
