/*
 * Sends the request to open a box and, once it succeeds, closes this dialog and shows the rewards.
 * mOpening allows one request at a time: it is set before sending and cleared by either answer or
 * a fresh OnOpen.
 */
#include "store/BoxOpenDialog.h"

#include "net/NetManager.h"
#include "store/RewardDialog.h"
#include "ui/UIManager.h"

void BoxOpenDialog::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    mOpening = false;
    InitViewFun(viewClass ? viewClass->DataStr : std::string());
}

void BoxOpenDialog::NET_box_openFun(int id, int index, const std::string& channel) {
    if (mOpening) return;
    mOpening = true;
    // The answer may arrive after the view is gone, so the callback checks Get before touching it;
    // the rewards are shown either way.
    rt::Ref<BoxOpenDialog> self(this);
    NetManager::Instance()->Send<calls::BoxOpen>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                if (BoxOpenDialog* v = self.Get()) v->mOpening = false;
                ToastStoreFailure(answer, Tr("toast.box_open_failed"));
                return;
            }
            BoxOpenDialog* v = self.Get();
            if (v) {
                v->mOpening = false;
                v->CloseBtnFun();
            }
            // The answer's merge has already taken the box off its slot.
            OpenRewardDialogOf(answer);
        },
        id, index, channel);
}

void BoxOpenDialog::CloseBtnFun() {
    if (UIManager* m = UIManager::Instance()) m->ClosePopView(DialogType());
}
