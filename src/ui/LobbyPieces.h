#pragma once
// What the lobby pages (lobby, shop, talents, profile) share: the currency
// texts, the bottom tab bar, the hero model shown inside a graph, the rank
// record of a level and the words of a refused backend call.

#include "frame/TextManager.h"
#include "net/CallResult.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widget.h"
#include "schema/ConfigRecords.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace rt {
class SceneObject;
}
namespace rt::ui {
class Graph;
}
class UIViewBase;

namespace lobby {

// Coins and diamonds of the account into two texts (either may be missing).
void ShowMoney(rt::ui::Widget* jinbi, rt::ui::Widget* zuanshi);

// The mall's shelves a balance's "+" leads to: its top, the coins, the diamonds.
enum class MallShelf { Top, Coins, Diamonds };
// The money bar's "+" buttons ("RoleJinBiBtn" beside the coins,
// "RoleZuanShiBtn" beside the diamonds) call `open` with their shelf.
void BindMoneyButtons(UIViewBase& view, rt::ui::Panel* bar, std::function<void(MallShelf)> open);
// Shows the mall page on `shelf` (from a page other than the mall).
void OpenMallOn(MallShelf shelf);
// The shelf the mall page opening now was asked for, once: Top afterwards.
MallShelf TakeMallShelf();

// The words every view shows when a call got no answer.
inline std::string NoAnswerToast() { return Tr("toast.no_answer"); }

// The toast for a failed call: when the backend refused, the text table's
// "refusal.<code>" where the code has one meaning, else the backend's own
// words ("金币不足"; in another language the table's text that has those
// words in Chinese, else `refused`); `refused` when a refusal carries none,
// and `unanswered` when no answer came (network failure, or a body that is
// not one of ours).
std::string FailureToast(const CallResult& answer, const std::string& refused,
                         const std::string& unanswered = NoAnswerToast());
// Shows that toast.
void ToastFailure(const CallResult& answer, const std::string& refused, const std::string& unanswered = NoAnswerToast());

// The level record of `level`, or the last record when the table has none for it.
std::optional<PlayerLevelConfig> LevelRecordOrLast(int level);

// A count as the language writes it in running text: Chinese in its own
// numerals digit by digit (3 -> "三", 12 -> "一二"), others in digits.
std::string Numeral(int n);

// The account's level ("1" when it has none yet).
int AccountLevel();
// The highest level whose reward was paid ("level_rewarded"; 1 when the
// account has none, as the backend reads it: level 1 pays nothing).
int RewardedLevel();
// A level reward is waiting: RewardedLevel() is below the account's level. The result page opens the rank reward dialog on
// it, and the dialog closes once it no longer holds.
bool LevelRewardDue();

// The bottom tab bar: page `selected` shown, one handler per tab in the order
// skins, home, talents, mall. Missing children are logged by the view.
void BindTabBar(UIViewBase& view, rt::ui::Panel* bar, int selected, std::array<std::function<void()>, 4> handlers);

// A hero model inside a graph: a holder "RoleParent" under the view's object
// with a pooled copy of the model, posed in the graph's units (y up).
class HeroModel {
public:
    struct Framing {
        glm::vec3 position{0.0f};
        glm::vec3 scale{80.0f};
        glm::vec3 euler{0.0f, -180.0f, 0.0f};
    };
    // Replaces what is shown by a copy of template `modelName`; false (and an
    // empty graph) when the template is not loaded.
    bool Show(UIViewBase& owner, rt::ui::Graph* graph, const std::string& modelName, const Framing& framing);
    void Clear();
    rt::SceneObject* holder() const { return MC_Object.Get(); }
    rt::SceneObject* model() const;

    rt::Ref<rt::SceneObject> MC_Object;
    rt::Ref<rt::ui::Graph> MC_goWrapper;
};

}  // namespace lobby
