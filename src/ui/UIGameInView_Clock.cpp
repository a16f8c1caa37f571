// The battle page's match clock: the seconds until the safe area starts to
// shrink, then until it is gone (battle/SafeZone.h raises them).

#include "ui/UIGameInView.h"

#include "frame/TextManager.h"
#include "platform/ui/Widgets.h"

#include <cstdio>

namespace {

const rt::Color kCalm{1.0f, 1.0f, 1.0f, 1.0f};
const rt::Color kSqueeze{1.0f, 0.42f, 0.3f, 1.0f};

}  // namespace

std::string UIGameInView::ClockText(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string UIGameInView::ClockCaption(const SqueezeEvent& clock) {
    if (clock.closed) return Tr("hud.squeeze.closed");
    return clock.shrinking ? Tr("hud.squeeze.shrinking") : Tr("hud.squeeze.soon");
}

void UIGameInView::GameIn_Squeeze(EventArg arg) {
    const SqueezeEvent* clock = arg.As<SqueezeEvent>();
    if (!clock) return;
    if (rt::ui::Widget* t = mClockText.Get()) {
        t->setText(ClockText(clock->secondsLeft));  // short enough to stay in the string itself
        t->setColor(clock->shrinking ? kSqueeze : kCalm);
    }
    // The captions are made when the page opens; a phase change only picks one.
    const int phase = clock->closed ? 2 : (clock->shrinking ? 1 : 0);
    if (phase == mClockPhase) return;
    mClockPhase = phase;
    if (rt::ui::Widget* c = mClockCaption.Get()) c->setText(mClockCaptions[phase]);
}

void UIGameInView::PrepareClock() {
    SqueezeEvent e;
    for (int phase = 0; phase < 3; ++phase) {
        e.shrinking = phase >= 1;
        e.closed = phase == 2;
        mClockCaptions[phase] = ClockCaption(e);
    }
    mClockPhase = -1;
}
