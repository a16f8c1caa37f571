/*
 * Decides whether a purchase runs at once or waits behind a question, and builds that question
 * from widgets in code. Ask is the entry: it reads a price from the entity text, compares it with
 * the account's balance and thresholds, then either calls the purchase directly or lays a
 * full-size layer over the view. The layer's name is the only record that a dialog is up:
 * OpenDialog looks it up, and Cancel changes it. Both buttons close through Cancel, and a closed
 * layer stays a hidden child of the root until a later Ask gets as far as building a new dialog.
 */
#include "ui/PurchaseConfirm.h"

#include "data/Tool.h"
#include "frame/TextManager.h"
#include "net/NetAccount.h"
#include "platform/ui/Widgets.h"

#include <memory>

namespace purchase_confirm {
namespace {

constexpr const char* kClosedName = "PurchaseConfirmClosed";

long long Balance(bool diamonds) {
    const AccountData& a = NetAccount::CurAccount().CurAccountData;
    return static_cast<long long>(
        Tool::ToNumber(a.GetUser(diamonds ? Account_UserType::diamond : Account_UserType::money), 0));
}

std::unique_ptr<rt::ui::Label> Text(const std::string& text, float w, float h, float size) {
    auto label = std::make_unique<rt::ui::Label>();
    label->setSize(w, h);
    label->mutableStyle().size = size;
    label->mutableStyle().align = rt::TextAlign::Center;
    label->mutableStyle().valign = rt::TextVAlign::Middle;
    label->setText(text);
    return label;
}

std::unique_ptr<rt::ui::Button> Choice(const char* name, const char* title, float x, float y, unsigned colour) {
    auto btn = std::make_unique<rt::ui::Button>();
    btn->setName(name);
    btn->setSize(220, 84);
    btn->setXY(x, y);
    auto bg = std::make_unique<rt::ui::Graph>();
    bg->setSize(220, 84);
    bg->setColor(rt::Color::FromHex(colour));
    btn->AddChild(std::move(bg));
    auto t = Text(title, 220, 84, 34);
    t->setName("title");
    btn->AddChild(std::move(t));
    btn->setTitle(title);
    return btn;
}

}  // namespace

// The code before the first colon must match exactly, and the amount must be above zero.
// "2000:220" gives 220 diamonds, while "1000:0" and text without a colon give nullopt, which Ask
// treats as nothing to confirm. The -1 passed to ToNumber falls under the same test as a zero
// amount.
std::optional<Price> PriceOf(const std::string& consumeEntities) {
    const auto colon = consumeEntities.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string code = consumeEntities.substr(0, colon);
    if (code != "1000" && code != "2000") return std::nullopt;
    const double amount = Tool::ToNumber(consumeEntities.substr(colon + 1), -1);
    if (amount <= 0) return std::nullopt;
    return Price{code == "2000", static_cast<long long>(amount)};
}

// The threshold itself asks: with a threshold of 100 and a balance of 500, a price of 100 asks and
// 99 does not. A price of 501 returns false however low the threshold is, so Ask lets it go
// straight to the purchase.
bool Asks(const Price& price, long long balance, int confirmCoins, int confirmDiamonds) {
    if (price.amount > balance) return false;  // a shortage, not a purchase
    return price.amount >= (price.diamonds ? confirmDiamonds : confirmCoins);
}

std::string Question(const Price& price, long long balance) {
    const std::string unit = price.diamonds ? Tr("purchase.diamonds") : Tr("purchase.coins");
    return Tr("purchase.question", {std::to_string(price.amount), unit, std::to_string(balance - price.amount)});
}

rt::ui::Panel* OpenDialog(rt::ui::Panel* root) {
    return root ? dynamic_cast<rt::ui::Panel*>(root->GetChild(kDialogName)) : nullptr;
}

void Ask(rt::ui::Panel* root, const std::string& consumeEntities, std::function<void()> buy, const std::string& note) {
    const std::optional<Price> price = PriceOf(consumeEntities);
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    const long long balance = price ? Balance(price->diamonds) : 0;
    // A note lifts the threshold but not the balance condition. Either way the price is at most
    // the balance, so the remainder shown by Question is never negative here.
    const bool asks = price && (Asks(*price, balance, t.confirmCoins, t.confirmDiamonds) ||
                                (!note.empty() && price->amount <= balance));
    if (!root || !asks) {
        buy();
        return;
    }
    // This comes after the direct path, so a purchase that needs no question still runs while a
    // dialog is up. One that does need it is dropped here without calling buy.
    if (OpenDialog(root)) return;
    // A dialog closed earlier stays hidden until now: its button was still
    // running its handler when it closed.
    if (rt::ui::Widget* old = root->GetChild(kClosedName)) root->RemoveChild(old);
    // A full-size layer over the view: it takes every tap under the dialog.
    auto layer = std::make_unique<rt::ui::Button>();
    layer->setName(kDialogName);
    layer->setSize(root->width(), root->height());
    layer->downScale = 1.0f;
    layer->setSortingOrder(1000);
    auto dim = std::make_unique<rt::ui::Graph>();
    dim->setSize(root->width(), root->height());
    dim->setColor(rt::Color::FromHex(0x000000a0u));
    layer->AddChild(std::move(dim));
    // A note makes the box 110 taller, from 340 to 450. The buttons hang from the bottom edge, so
    // their top moves from y + 226 to y + 336, clear of the note that ends at y + 310.
    const float noteH = note.empty() ? 0.0f : 110.0f;
    const float w = 560, h = 340 + noteH, x = (root->width() - w) * 0.5f, y = (root->height() - h) * 0.5f;
    auto box = std::make_unique<rt::ui::Graph>();
    box->setSize(w, h);
    box->setXY(x, y);
    box->setColor(rt::Color::FromHex(0x2b3550ffu));
    layer->AddChild(std::move(box));
    auto q = Text(Question(*price, balance), w - 40, 170, 34);
    q->setName("question");
    q->setXY(x + 20, y + 30);
    layer->AddChild(std::move(q));
    if (!note.empty()) {
        auto n = Text(note, w - 40, noteH, 28);
        n->setName("note");
        n->setXY(x + 20, y + 200);
        n->mutableStyle().color = rt::Color::FromHex(0xffcf4dffu);
        n->mutableStyle().wrap = true;
        layer->AddChild(std::move(n));
    }
    rt::ui::Panel* host = root;
    auto close = [host] { Cancel(host); };
    auto no = Choice(kNoName, TrKept("purchase.no"), x + 40, y + h - 114, 0x7a7f8cffu);
    no->onClick.Set(close);
    auto yes = Choice(kYesName, TrKept("purchase.yes"), x + w - 260, y + h - 114, 0xf5b731ffu);
    // The dialog is hidden before the purchase runs, so the question is no longer on screen when
    // buy shows its own result.
    yes->onClick.Set([close, buy = std::move(buy)] {
        close();
        buy();
    });
    layer->AddChild(std::move(no));
    layer->AddChild(std::move(yes));
    root->AddChild(std::move(layer));
}

bool Cancel(rt::ui::Panel* root) {
    rt::ui::Panel* d = OpenDialog(root);
    if (!d) return false;
    d->setVisible(false);
    d->setTouchable(false);
    // The rename is what marks the dialog closed: OpenDialog stops finding it, a second Cancel
    // returns false, and the next Ask can find the old layer to remove it.
    d->setName(kClosedName);
    return true;
}

}  // namespace purchase_confirm
