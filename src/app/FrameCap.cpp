/*
 * Picks the frame rate from the page on show and the time since the interface last moved.
 */
#include "app/FrameCap.h"

#include "platform/ui/Stage.h"
#include "ui/UIManager.h"
#include "ui/UIViewBase.h"

#include <chrono>
#include <memory>

int FrameCap::For(bool inMatch, double sinceMoving) {
    // Outside a match, 0.4 seconds after a movement gives 60; exactly 1.0 gives 30.
    return inMatch || sinceMoving < kLinger ? kActive : kIdle;
}

std::function<int()> FrameCap::Chooser() {
    using Clock = std::chrono::steady_clock;
    // Shared, so copies of the returned function keep one time. Starting at now gives the first
    // second the full rate.
    auto lastMoving = std::make_shared<Clock::time_point>(Clock::now());
    return [lastMoving] {
        const auto now = Clock::now();
        if (rt::ui::Stage::Get().Animating()) *lastMoving = now;
        bool inMatch = false;
        if (const UIManager* ui = UIManager::Existing()) {
            const UIViewBase* page = ui->mCurView.Get();
            inMatch = page && (page->mViewName == "UIGameInView" || page->mViewName == "UIMatchView");
        }
        return For(inMatch, std::chrono::duration<double>(now - *lastMoving).count());
    };
}
