/*
 * Checks a typed nickname and sends it to the backend together with the account's present avatar.
 * InitViewFun keeps the present nickname in NickName and puts it into the input. On confirm,
 * BtnFun reads the input, NickRefusal trims and judges it, and only the trimmed name is sent.
 * mRequestPending holds back further presses until the answer comes.
 */
#include "ui/UIUserNickView.h"

#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/ui/Widgets.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// Trims ASCII spaces and the ideographic space (U+3000) from both ends.
std::string Trim(const std::string& s) {
    // Three bytes in UTF-8, which is why the wide-space tests step by 3.
    static const std::string kWide = "\xE3\x80\x80";
    std::size_t b = 0, e = s.size();
    // Repeats until a pass moves nothing, because both kinds of space can be mixed. For space,
    // U+3000, space, the first pass takes the first two and the second pass the last.
    for (bool moved = true; moved;) {
        moved = false;
        while (b < e && (s[b] == ' ' || s[b] == '\t')) b++, moved = true;
        if (e - b >= 3 && s.compare(b, 3, kWide) == 0) b += 3, moved = true;
    }
    for (bool moved = true; moved;) {
        moved = false;
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) e--, moved = true;
        // The length test keeps e - 3 from falling below b.
        if (e - b >= 3 && s.compare(e - 3, 3, kWide) == 0) e -= 3, moved = true;
    }
    return s.substr(b, e - b);
}
}  // namespace

std::string UIUserNickView::NickRefusal(const std::string& text, const std::string& current, std::string& trimmed) {
    // Trimming comes first, so outer spaces count neither towards the length nor as a difference
    // from the current name. The first check that fails gives the text. The length is in
    // characters, not bytes: twelve Chinese characters pass although they take 36 bytes.
    trimmed = Trim(text);
    if (trimmed.empty()) return Tr("toast.nick_empty");
    if (rt::ui::Utf8Length(trimmed) > kMaxNickLength) return Tr("toast.nick_too_long", {std::to_string(kMaxNickLength)});
    if (trimmed == current) return Tr("toast.nick_in_use");
    return {};
}

void UIUserNickView::OnOpen(const UIViewClass*) { InitViewFun(); }

void UIUserNickView::OnHide(const UIViewClass*) { StopAllRoutines(); }

void UIUserNickView::InitViewFun() {
    mCenter = GetGcomp<rt::ui::Panel>(MUIPlane(), "Center");
    rt::ui::Panel* c = mCenter.Get();
    NickName = Account().GetUser_Base_NickName();
    if (rt::ui::Widget* b = GetGcomp(c, "btn")) b->onClick.Set([this] { BtnFun(); });
    if (rt::ui::Widget* b = GetGcomp(c, "CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    if (auto* input = GetGcomp<rt::ui::TextInput>(c, "InputText")) {
        input->setText(NickName);
        input->promptText = Tr("profile.name_prompt");
    }
    PlaneTweenScaleZeroToOne(c);
}

void UIUserNickView::BtnFun() {
    auto* input = GetGcomp<rt::ui::TextInput>(mCenter.Get(), "InputText");
    if (!input || mRequestPending) return;
    std::string name;
    // Compares with the nickname read when the dialog opened; name receives the trimmed text.
    std::string refusal = NickRefusal(input->text(), NickName, name);
    if (!refusal.empty()) {
        UIManager::Instance()->ShowText(refusal);
        return;
    }
    mRequestPending = true;
    rt::Ref<UIUserNickView> self(this);
    NetManager::Instance()->Send<calls::UserAuth>(
        [self](const CallResult& answer) {
            // Cleared on success and failure alike, if the view still exists, so a refused name
            // can be corrected and sent again.
            if (UIUserNickView* v = self.Get()) v->mRequestPending = false;
            if (!answer.ok) {
                lobby::ToastFailure(answer, lobby::NoAnswerToast());
                return;
            }
            UIManager::Instance()->ShowText(Tr("toast.nick_changed"));
            UIManager::Instance()->ClosePopView(UIViewType::UIUserNickView);
        },
        name, Account().GetUser_Base_Avatar(), "0", "中国", "", "");
}

void UIUserNickView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIUserNickView); }
