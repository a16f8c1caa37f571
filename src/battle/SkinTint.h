#pragma once
// A fighter's model tinted while it plays: every mesh colour of the copy
// multiplied by one colour, put back when the copy leaves play (it is
// switched off, as the pool does on return) and the tint then removes
// itself, so the pooled copy looks as its template again for whoever takes
// it next. The map uses it when an opponent must wear the player's skin (the
// hero has no other) and still must not look like the player's hero.

#include "platform/core/Canvas2D.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <utility>
#include <vector>

namespace rt {
class MeshRenderer;
class SceneObject;
}  // namespace rt

class SkinTint final : public rt::Component {
public:
    // Tints every mesh under `model` (inactive ones too) by `tint`; a second
    // call on a tinted model changes nothing.
    static void Apply(rt::SceneObject& model, const rt::Color& tint);
    void OnDisable() override;

private:
    std::vector<std::pair<rt::Ref<rt::MeshRenderer>, rt::Color>> mKept;
};
