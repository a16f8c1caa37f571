// The shop calls: heroes, skins and talents, the fragment mall and its refresh,
// and the deduct that pays for a talent step ahead of the call it unlocks.

#include "srv/GameRules.h"

namespace srv::rules {

namespace {

// The price the client sends is only compared with the table's and is never what gets charged.
// Fail has to leave the function, since t is used straight after its null check.
void ThemeBuy(Ctx& c) {
    auto id = ParamId(c, "id");
    const ThemeRow* t = id ? c.cfg.Theme(*id) : nullptr;
    if (!t) Fail(kState, "商品不存在");
    if (Owns(c.a.Get(kUser), t->id)) Fail(kLimit, "已经拥有");
    auto price = ParseEntry(c.p.Get("consume_entities"));
    if (!price) Fail(kMalformed, "参数错误：consume_entities");
    // Type 2001 must be sent with the price {1000, 0}, as the real cost was paid earlier through
    // FissionDeduct. A roleType of 3 looks up upgrade row 301 for the credit to take.
    if (t->type == 2001) {
        // The unlock price was paid by the deduct call just before.
        const TalentUpgradeRow* u1 = c.cfg.TalentUpgrade(t->roleType * 100 + 1);
        if (!u1 || !(*price == Entry{1000, 0})) Fail(kMalformed, "价格不符");
        if (!TakePending(c, "credit", u1->consumeEntity, u1->consumeAmount)) Fail(kState, "请先支付解锁费用");
    } else {
        if (t->itemsCode == 0) Fail(kState, "无法购买");
        Entry own{t->itemsCode, t->requireNum};
        if (!(*price == own)) Fail(kMalformed, "价格不符");
        // Codes 11000 to 12999 are counted in the user's items under code minus 11000, so 11005 is
        // key "5". Looking before Pay lets the message name the product.
        if (own.code >= 11000 && own.code < 13000) {
            const rt::Json& items = Member(c.a.Get(kUser), "items");
            std::string key = std::to_string(own.code - 11000);
            int64_t have = items.is_object() && items.contains(key) ? Int(items, key) : 0;
            if (have < own.amount) Fail(kShort, t->name + "碎片不足");
        }
        Pay(c, own);
    }
    GrantTheme(c, t->id);
}

// Each type has one slot, so equipping a second theme of a type replaces the first.
void ThemeEquip(Ctx& c) {
    auto id = ParamId(c, "id");
    const ThemeRow* t = id ? c.cfg.Theme(*id) : nullptr;
    if (!t) Fail(kState, "物品不存在");
    if (t->type != 1 && (t->type < 1000 || t->type > 1004)) Fail(kState, "该物品不能装备");
    if (!Owns(c.a.Get(kUser), t->id)) Fail(kState, "尚未拥有");
    rt::Json& user = c.a.Mut(kUser);
    ObjectMember(user, "equip_themes")[std::to_string(t->type)] = t->id;
}

// Charges now and leaves a "credit" of the same code and amount, which ThemeBuy takes later. An
// unused credit lapses after creditExpirySeconds.
void FissionDeduct(Ctx& c) {
    auto item = ParseInt(Trim(c.p.Get("item")));
    if (!item || (*item != 1000 && *item != 2000)) Fail(kMalformed, "参数错误：item");
    int64_t num = ParamAmount(c, "num");
    Pay(c, Entry{*item, num});
    OpenPending(c, "credit", "", *item, num, c.set.creditExpirySeconds);
}

void MallBuy(Ctx& c) {
    auto asked = ParamId(c, "id");
    const MallRow* row = asked ? c.cfg.Mall(*asked) : nullptr;
    if (!row) Fail(kState, "商品不存在");
    const int id = row->id;
    const rt::Json& mall = c.a.Get(kMall);
    // These are on sale whatever was drawn; other ids must be in the current offer.
    bool offered = id == 1 || id == 2 || id == 3 || row->mallId == 3;
    const rt::Json& offer = Member(mall, "suipian_products");
    if (!offered && offer.is_array())
        for (const auto& v : offer) offered = offered || ParseInt(rt::TextForm(v)) == id;
    if (!offered) Fail(kState, "商品不在货架上");
    const rt::Json& buyed = Member(mall, "buyed");
    std::string key = std::to_string(id);
    int64_t bought = buyed.is_object() && buyed.contains(key) ? Int(buyed, key) : 0;
    // With a limit of 2, counts 0 and 1 pass and 2 is refused.
    if (bought >= row->limit) Fail(kLimit, "今日购买次数已用完");
    auto theirs = ParseEntries(c.p.Get("consume_entities"));
    auto ours = ParseEntries(row->consume);
    if (!theirs || !ours || *theirs != *ours) Fail(kMalformed, "价格不符");
    for (const auto& e : *ours) Pay(c, e);
    rt::Json rewards = rt::Json::object();
    GrantEntries(c, row->rewardEntities, row->dropIds, rewards, BoxMode::OpenWhenFull, 0);
    rt::Json& m = c.a.Mut(kMall);
    AddCount(ObjectMember(m, "buyed"), key, 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

void MallRefresh(Ctx& c) {
    auto price = ParseEntries(c.p.Get("consume_entities"));
    if (!price) Fail(kMalformed, "参数错误：consume_entities");
    for (const auto& e : *price)
        if (e.amount != 0) Fail(kMalformed, "价格不符");
    // Tested before the counter goes up, so a setting of 3 allows three refreshes.
    if (VideoCounter(c, "mall_refresh") >= c.set.mallRefreshPerDay) Fail(kLimit, "今日刷新次数已用完");
    BumpVideo(c, "mall_refresh");
    rt::Json& mall = c.a.Mut(kMall);
    rt::Json offer = DrawMallOffer(c);
    rt::Json& buyed = ObjectMember(mall, "buyed");
    // Newly drawn products start again from zero purchases, while other counts stay. This has to
    // run before offer is moved away below.
    for (const auto& v : offer) buyed.erase(std::to_string(v.get<int>()));
    mall["suipian_products"] = std::move(offer);
    mall["refresh_time"] = c.now;
}

}  // namespace

// The handlers are local to this file, so a new one can be reached only once it is added here.
void AddShopCalls(CallTable& table) {
    Add(table, calls::ThemeBuy, ThemeBuy);
    Add(table, calls::ThemeEquip, ThemeEquip);
    Add(table, calls::FissionDeduct, FissionDeduct);
    Add(table, calls::MallBuy, MallBuy);
    Add(table, calls::MallRefresh, MallRefresh);
}

}  // namespace srv::rules
