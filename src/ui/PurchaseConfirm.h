#pragma once
// The question a costly purchase asks before it is sent: a dialog over the
// view with the price and what the balance will be after it, "确认" and
// "取消". Prices at or above the remote tunables confirmCoins (coins, entity
// "1000") and confirmDiamonds (diamonds, "2000") ask; cheaper ones, other
// currencies (fragments, videos) and prices the balance cannot pay (the view's
// own shortage toast or the backend answers those) go at once.

#include <functional>
#include <optional>
#include <string>

namespace rt::ui {
class Panel;
}

namespace purchase_confirm {

struct Price {
    bool diamonds = false;  // else coins
    long long amount = 0;
};

// The price of an entity entry ("2000:220"); nullopt for anything but coins and diamonds.
std::optional<Price> PriceOf(const std::string& consumeEntities);

// Whether `price` asks first with these thresholds (the tunables' values).
bool Asks(const Price& price, long long balance, int confirmCoins, int confirmDiamonds);

// The dialog's text: the price and the balance after it.
std::string Question(const Price& price, long long balance);

// Runs `buy` now, or once the player confirms in a dialog put over `root`
// (nothing when the player cancels). A dialog already up takes no second one.
// A `note` (what else the purchase does) is shown under the price and asks
// whatever the price, as long as the balance can pay it.
void Ask(rt::ui::Panel* root, const std::string& consumeEntities, std::function<void()> buy,
         const std::string& note = {});

// The open dialog's parts (nullptr when none is up), for tests and scripts.
rt::ui::Panel* OpenDialog(rt::ui::Panel* root);

// Closes the dialog over `root` as its cancel button does (nothing is bought);
// false when none was up.
bool Cancel(rt::ui::Panel* root);

// The dialog's name under the view's root, and its buttons' names.
inline constexpr const char* kDialogName = "PurchaseConfirm";
inline constexpr const char* kYesName = "ConfirmBtn";
inline constexpr const char* kNoName = "CancelBtn";

}  // namespace purchase_confirm
