/*
 * Table-driven checks of the three steps before a purchase: reading a price from an "id:amount"
 * entry, deciding whether it deserves a question, and wording that question. A Price links them:
 * its flag is true for diamonds and false for coins.
 */
#include "ui/PurchaseConfirm.h"

#include <gtest/gtest.h>

namespace {

using purchase_confirm::Price;

TEST(PurchaseConfirm, PricesOfCoinsAndDiamondsOnly) {
    // Id 2000 means diamonds and 1000 coins. Another id, a zero amount or a missing part gives no
    // price at all.
    const struct {
        const char* entry;
        bool priced, diamonds;
        long long amount;
    } rows[] = {
        {"2000:220", true, true, 220}, {"1000:6000", true, false, 6000}, {"3001:30", false, false, 0},
        {"2000:0", false, false, 0},   {"2000", false, false, 0},        {"", false, false, 0},
    };
    for (const auto& r : rows) {
        auto p = purchase_confirm::PriceOf(r.entry);
        ASSERT_EQ(p.has_value(), r.priced) << r.entry;
        // A refused entry has no price to look into.
        if (!p) continue;
        EXPECT_EQ(p->diamonds, r.diamonds) << r.entry;
        EXPECT_EQ(p->amount, r.amount) << r.entry;
    }
}

TEST(PurchaseConfirm, AsksFromTheThresholdOfItsCurrencyWhenTheBalancePays) {
    // Each currency has its own threshold, so 220 asks in diamonds (from 50) but not in coins
    // (from 2000).
    const int coins = 2000, diamonds = 50;
    const struct {
        Price price;
        long long balance;
        bool asks;
    } rows[] = {
        {{true, 49}, 100, false},     // under the diamond threshold
        {{true, 50}, 100, true},      // at it
        {{true, 220}, 300, true},     //
        {{false, 220}, 300, false},   // the same number in coins is cheap
        {{false, 6000}, 7000, true},  //
        {{false, 6000}, 5999, false}, // cannot pay: the shortage toast, not a question
        {{true, 60}, 60, true},       // exactly the balance: spends it all
    };
    for (const auto& r : rows)
        EXPECT_EQ(purchase_confirm::Asks(r.price, r.balance, coins, diamonds), r.asks)
            << r.price.amount << (r.price.diamonds ? " diamonds" : " coins") << " of " << r.balance;
    EXPECT_TRUE(purchase_confirm::Asks({false, 1}, 10, 0, 0)) << "0: every purchase asks";
}

TEST(PurchaseConfirm, TheQuestionSaysPriceAndBalanceAfter) {
    // The second line is the balance less the price: 300 - 220 = 80.
    EXPECT_EQ(purchase_confirm::Question({true, 220}, 300), "确认花费 220 钻石?\n购买后剩余 80 钻石");
    EXPECT_EQ(purchase_confirm::Question({false, 6000}, 7000), "确认花费 6000 金币?\n购买后剩余 1000 金币");
}

}  // namespace
