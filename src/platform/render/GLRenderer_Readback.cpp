// GLRenderer, pictures read back: the screen's framebuffer and a scene drawn
// into a render target of its own (the class: platform/render/GLRenderer.h).
#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace rt::render {

namespace {

// The bound read buffer's w x h pixels as RGBA rows, top row first (GL gives
// them bottom row first). False when GL reports an error.
bool ReadRows(GLenum buffer, int w, int h, std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row, rgba.data() + static_cast<std::size_t>(y) * row);
    return true;
}

}  // namespace

bool GLRenderer::DrawOffscreen(const DrawList& list, int w, int h, std::vector<std::uint8_t>& rgba, std::string& error) {
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) error = "the picture's render target is incomplete";
    if (ok) {
        glFrontFace(GL_CW);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        const int calls = drawCalls_;
        DrawPasses(list, w, h, false);
        drawCalls_ = calls;  // the frame's budget counts what the screen shows
        ok = ReadRows(GL_COLOR_ATTACHMENT0, w, h, rgba);
        if (!ok) error = "the picture could not be read back";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb);
    glDeleteFramebuffers(1, &fbo);
    glReadBuffer(GL_BACK);
    return ok;
}

bool GLRenderer::ReadPixels(int w, int h, std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || !ReadRows(GL_BACK, w, h, rgba)) return false;
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
    return true;
}

}  // namespace rt::render
