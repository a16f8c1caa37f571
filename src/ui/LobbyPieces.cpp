/*
 * Turns account texts, config records and backend answers into what the lobby pages draw, and
 * poses the hero model they show. The free functions share one piece of state, the mall shelf,
 * which is stored before the mall page is shown and reset when taken. A HeroModel replaces its
 * holder as a whole on each Show, and a routine started on the owner view settles the model
 * afterwards.
 */
#include "ui/LobbyPieces.h"

#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/PoolManager.h"
#include "net/NetAccount.h"
#include "ui/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widgets.h"
#include "ui/UIViewBase.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace lobby {

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// Asked by OpenMallOn, taken by the mall page as it opens.
MallShelf gMallShelf = MallShelf::Top;

// After the model is parented it settles on the next end of frame: back to
// the holder's origin, idle again.
rt::Routine SettleModel(rt::Ref<rt::SceneObject> holder) {
    co_await rt::EndOfFrame();
    while (holder && holder->transform().childCount() == 0) co_await rt::NextFrame();
    // The holder can be destroyed while this waits, which also ends the loop above; there is then
    // nothing left to settle.
    if (!holder) co_return;
    rt::SceneObject& model = holder->transform().GetChild(0)->object();
    // Only the model's own offset is reset. The framing sits on the holder and is kept.
    model.transform().setLocalPosition({0, 0, 0});
    if (auto* anim = model.GetComponent<rt::Animator>()) anim->Play("idle");
}
}  // namespace

void ShowMoney(rt::ui::Widget* jinbi, rt::ui::Widget* zuanshi) {
    if (jinbi) jinbi->setText(Account().GetUser(Account_UserType::money));
    if (zuanshi) zuanshi->setText(Account().GetUser(Account_UserType::diamond));
}

void BindMoneyButtons(UIViewBase& view, rt::ui::Panel* bar, std::function<void(MallShelf)> open) {
    if (!bar || !open) return;
    if (rt::ui::Widget* b = view.GetGcomp(bar, "RoleJinBiBtn")) b->onClick.Set([open] { open(MallShelf::Coins); });
    if (rt::ui::Widget* b = view.GetGcomp(bar, "RoleZuanShiBtn")) b->onClick.Set([open] { open(MallShelf::Diamonds); });
}

void OpenMallOn(MallShelf shelf) {
    // Stored before the page is shown, so the shelf is already there if the page takes it while
    // opening.
    gMallShelf = shelf;
    if (UIManager* m = UIManager::Instance()) m->ShowViewUI(UIViewType::UIMallView, nullptr);
}

MallShelf TakeMallShelf() { return std::exchange(gMallShelf, MallShelf::Top); }

std::string FailureToast(const CallResult& answer, const std::string& refused, const std::string& unanswered) {
    // Tested before any refusal wording, so a body that is not ours never reaches the player as a
    // message.
    if (answer.text.empty() || !answer.Answered()) return unanswered;
    if (const TextManager* texts = TextManager::Existing(); texts && !answer.code.empty()) {
        // Code 10005 looks up "refusal.10005"; a code without an entry falls through to the
        // answer's message.
        const std::string key = "refusal." + answer.code;
        if (texts->Has(key)) return texts->Text(key);
    }
    if (answer.message.empty()) return refused;
    // The backend words its refusals in Chinese; another language shows its own
    // words for a known refusal, else the call's own refused text.
    return TextManager::Current().FromDefaultLanguage(answer.message, refused);
}

void ToastFailure(const CallResult& answer, const std::string& refused, const std::string& unanswered) {
    if (UIManager* m = UIManager::Instance()) m->ShowText(FailureToast(answer, refused, unanswered));
}

std::optional<PlayerLevelConfig> LevelRecordOrLast(int level) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return std::nullopt;
    auto last = dm->GetPlayerLevelConfigLast();
    // A level past the table is a top player, not a data fault: no error line for it.
    if (last && level > last->id) return last;
    auto row = dm->GetPlayerLevelConfig(level);
    // A level missing inside the table also gets the last record, so the result is empty only when
    // both lookups find nothing.
    return row ? row : last;
}

std::string Numeral(int n) {
    // Negative counts are written as 0, which also keeps a minus sign out of the digit loop below.
    std::string number = std::to_string(n < 0 ? 0 : n);
    if (TextManager::Current().Language() != "zh") return number;
    std::string digits;
    for (char c : number) digits += Tool::NumberToString(c - '0');
    return digits;
}

int AccountLevel() {
    std::string t = Account().GetUser(Account_UserType::level);
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Empty, non-numeric, overflowing, zero or negative text all read as level 1. Leading digits
    // are enough: "12x" gives 12.
    return r.ec == std::errc() && v > 0 ? v : 1;
}

int RewardedLevel() {
    std::string t = Account().GetUser(Account_UserType::level_rewarded);
    int paid = 1;
    // The result needs no check: on failure from_chars leaves paid at its starting 1, and the max
    // below lifts a stored 0 or negative value.
    std::from_chars(t.data(), t.data() + t.size(), paid);
    return std::max(1, paid);
}

// A new account reads 1 on both sides, so nothing is due; level 3 with 2 rewarded is due.
bool LevelRewardDue() { return RewardedLevel() < AccountLevel(); }

void BindTabBar(UIViewBase& view, rt::ui::Panel* bar, int selected, std::array<std::function<void()>, 4> handlers) {
    static const char* kTabs[4] = {"pifuBtn", "shouYeBtn", "tianfuBtn", "shangDianBtn"};
    if (!bar) return;
    if (rt::ui::Controller* c = view.GetController(bar, "btn_state")) c->setSelectedIndex(selected);
    for (int i = 0; i < 4; ++i) {
        rt::ui::Widget* b = view.GetGcomp(bar, kTabs[i]);
        // An empty handler leaves that tab's click as it was. The handlers came by value, so they
        // can be moved out.
        if (b && handlers[i]) b->onClick.Set(std::move(handlers[i]));
    }
}

// ---- hero model -----------------------------------------------------------------

rt::SceneObject* HeroModel::model() const {
    rt::SceneObject* h = MC_Object.Get();
    if (!h || h->transform().childCount() == 0) return nullptr;
    return &h->transform().GetChild(0)->object();
}

void HeroModel::Clear() {
    // The graph lets go of the holder before it is destroyed, so it is not left pointing at a dead
    // object.
    if (rt::ui::Graph* g = MC_goWrapper.Get()) g->SetNativeObject(nullptr);
    if (rt::SceneObject* h = MC_Object.Get()) {
        h->SetActive(false);
        rt::Destroy(h);
    }
    MC_Object.Reset();
}

bool HeroModel::Show(UIViewBase& owner, rt::ui::Graph* graph, const std::string& modelName, const Framing& framing) {
    // Must run before MC_goWrapper changes: it empties the graph used last time, which may not be
    // the one passed now. It also means that each failure below leaves nothing shown.
    Clear();
    MC_goWrapper = graph;
    PoolManager* pool = PoolManager::Instance();
    rt::Engine* engine = rt::Engine::Current();
    if (!pool || !engine || !owner.HasObject()) return false;
    rt::SceneObject* m = pool->GetPrefabs(modelName, true);
    if (!m) {
        rt::LogError(rt::Cat("英雄模型缺失-->>>", modelName));
        return false;
    }
    rt::SceneObject* holder = engine->CreateObject("RoleParent", &owner.transform());
    holder->transform().setLocalPosition({0, 0, 0});
    holder->transform().setLocalScale({1, 1, 1});
    m->transform().SetParent(&holder->transform(), false);
    m->transform().setLocalPosition({0, 0, 0});
    // glm takes w first, so this is the identity: the model drops its own rotation and is turned
    // by the holder alone.
    m->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    // A shown model is scenery: no body, no collider in the world's queries.
    if (auto* body = m->GetComponent<rt::Rigidbody>()) rt::Destroy(body);
    if (auto* col = m->GetComponent<rt::Collider>()) rt::Destroy(col);
    int ui = rt::Layers::NameToLayer("UI");
    // With a negative index the model keeps the layers it came with.
    if (ui >= 0) m->setLayerRecursive(ui);
    if (auto* anim = m->GetComponent<rt::Animator>()) anim->Play("idle");
    // Framing goes on the holder, not the model, so SettleModel can put the model back to its
    // origin without undoing the pose.
    holder->transform().setLocalEulerAngles(framing.euler);
    holder->transform().setLocalScale(framing.scale);
    holder->transform().setLocalPosition(framing.position);
    MC_Object = holder;
    if (graph) graph->SetNativeObject(holder, true);
    // The routine gets a reference to this holder, not to the HeroModel. If another Show replaces
    // the holder first, the routine finds its own one gone and stops instead of touching the new
    // model.
    owner.StartRoutine(SettleModel(MC_Object));
    return true;
}

}  // namespace lobby
