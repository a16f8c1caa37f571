/*
 * Decides from two stored marks whether the guide is due and hands that decision to the next match
 * through one flag in memory. The marks outlast the process, the flag does not. Taking the flag
 * lowers it but writes no mark, so the guide stays due until MarkDone.
 */
#include "ui/Guide.h"

#include "net/NetAccount.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

namespace guide {

namespace {
bool gArmed = false;
}  // namespace

std::string DoneKey() {
    const std::string id = NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::user_id);
    // Before a login the snapshot answers "0": the device's own mark.
    return "guide.done." + (id.empty() || id == "0" ? std::string("local") : id);
}

bool Due() {
    rt::KeyValueStore& prefs = rt::KeyValueStore::Default();
    // Tested first, so a replay request wins over a done mark.
    if (prefs.GetString(kReplayKey) == "1") return true;
    const std::string key = DoneKey();
    if (!prefs.Has(key)) return true;
    const std::string mark = prefs.GetString(key);
    if (mark == "1") return false;
    static std::string logged;
    // Remembers only the last key logged, so switching accounts can log again.
    if (logged != key) {
        logged = key;
        rt::LogInfo(rt::Cat("新手引导记录无法读取,不再自动播放-->>>", key, "=", mark));
    }
    return false;
}

void MarkDone() {
    rt::KeyValueStore& prefs = rt::KeyValueStore::Default();
    prefs.SetString(DoneKey(), "1");
    prefs.Remove(kReplayKey);
}

void AskReplay() { rt::KeyValueStore::Default().SetString(kReplayKey, "1"); }

void ArmIfDue() {
    if (Due()) gArmed = true;
}

bool TakeArmed() {
    const bool armed = gArmed;
    gArmed = false;
    return armed;
}

void Disarm() { gArmed = false; }

}  // namespace guide
