#pragma once
// The window's ObjectPictures: draws through its GL renderer (internal to the
// runtime; game code sees platform/render/ObjectPicture.h).

#include "platform/render/DrawList.h"
#include "platform/render/ObjectPicture.h"

#include <functional>

namespace rt::render {

class GLRenderer;

class RendererPictures final : public ObjectPictures {
public:
    // `renderer` answers the window's current renderer (a lost context makes a new one).
    explicit RendererPictures(std::function<GLRenderer*()> renderer) : renderer_(std::move(renderer)) {}
    bool Draw(SceneObject& root, const PictureView& view, int width, int height, std::vector<std::uint8_t>& rgba,
              std::string& error) override;

private:
    std::function<GLRenderer*()> renderer_;
    DrawList list_;
};

}  // namespace rt::render
