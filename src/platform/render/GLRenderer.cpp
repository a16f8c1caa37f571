/*
 * Draws a gathered frame with OpenGL or OpenGL ES: a shadow map, then opaque, blended and particle
 * passes, then the 2D interface on top, which may host 3D models of its own. Init compiles the
 * programs and creates the fixed resources, and must succeed first. DrawScene resets the frame's
 * counters and DrawCanvas adds to them, so the canvas comes second. Meshes, material textures and
 * canvas images are uploaded on first use and kept in Impl or on the image. The passes share GL
 * state, so each sets what it needs and puts back what the next relies on.
 */
#include "platform/render/GLRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace rt::render {

namespace {

// Shader bodies use only what GLSL 3.30 core and GLSL ES 3.00 share; the
// version line (and the precisions ES needs) is put in front at compile time.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUV;
out vec3 vNormal;
out vec2 vUV;
out vec4 vLightPos;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uUV.xy + uUV.zw;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Shades one pixel from base colour, ambient, one directional light and emission. ShadowTerm
// averages four depth comparisons around the point and counts places outside the map as lit. With
// three of four lit it returns 0.75, and a strength of 0.7 turns that into 0.3 + 0.7 * 0.75 =
// 0.825 of the direct light. Ambient is not shadowed, but falls from full for normals facing up to
// 0.6 for those facing down. Normals of back faces are flipped, so both sides of a thin shape are
// lit.
const char* kLitFS = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vLightPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform float uReceive;
uniform float uUnlit;
uniform float uTexel;
out vec4 fragColor;
float ShadowTerm() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float z = p.z - 0.0015;
    float s = texture(uShadow, vec3(p.xy + vec2(-0.75, -0.25) * uTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(0.25, -0.75) * uTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(0.75, 0.25) * uTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(-0.25, 0.75) * uTexel, z));
    return s * 0.25;
}
void main() {
    vec4 base = uColor * texture(uTex, vUV);
    vec3 rgb;
    if (uUnlit > 0.5) {
        rgb = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, uToLight), 0.0);
        float shade = uReceive > 0.5 ? mix(1.0, ShadowTerm(), uShadowStrength) : 1.0;
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        rgb = base.rgb * (ambient + uLightColor * (ndl * shade));
    }
    fragColor = vec4(rgb + uEmission, base.a);
}
)";

// The light and model matrices are multiplied on the CPU, so each caster needs a single uniform.
// It reads only the position and ignores the other attributes in the mesh's vertex array.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";

// The colour goes nowhere, since the shadow framebuffer has no draw buffer; only depth is kept.
const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particle corners arrive already in world space, so there is no model matrix and one draw can
// cover many particles.
const char* kParticleVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Draws a soft round dot without a texture. Halfway between centre and edge, a is 0.5 and the
// alpha factor is 0.25 * 2 = 0.5; at the quad's corners d exceeds 1, so the clamp makes them
// transparent.
const char* kParticleFS = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vUV * 2.0 - 1.0);
    float a = clamp(1.0 - d, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
}
)";

// Maps pixels with the origin at the top left to clip space, flipping y. On an 800x600 screen,
// (200, 150) becomes (-0.5, 0.5).
const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Serves pictures and text alike: a coverage image reads as white with its own alpha, so the
// vertex colour tints the glyph.
const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint> uniforms;
    // Remembers the location by name. A name the linker dropped is stored as -1, which glUniform
    // calls silently ignore. Each lookup still builds a string, which is why the drawing loops
    // fetch their locations beforehand.
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

// GPU copy of one mesh. The weak pointer does not keep the mesh alive; it tells whether the copy
// still belongs to a living mesh.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Returns 0 and fills error on failure, after deleting the shader object.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct GLRenderer::Impl {
    bool gles = false;
    Program lit, depth, particle, ui;
    // Keyed by address, which a later mesh may reuse after the first is destroyed; Upload checks
    // source to notice that.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, GLuint> textures;  // 3D material textures by content path (0: failed)
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSide = rt::ShadowMapSide::kDefault;
    GLuint particleVao = 0, particleVbo = 0;
    // Bytes allocated in the particle buffer. It only grows, so a steady scene does not reallocate
    // every frame.
    std::size_t particleCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiCapacity = 0;
    long long frames = 0;
    int triangles = 0;              // this frame's, scene and 2D layer
    std::size_t textureBytes = 0;   // every texture and render target the GPU holds for us

    // Builds a program from two shader bodies. The version line has to be the first thing in the
    // source, so the head goes in front, and gles must be set before this runs.
    bool Link(Program& p, const char* vs, const char* fs, std::string& error) {
        const std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                                      : "#version 330 core\n";
        GLuint v = Compile(GL_VERTEX_SHADER, head + vs, error);
        if (!v) return false;
        GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, error);
        if (!f) return false;
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        // Deleting an attached shader only marks it; GL frees it together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            error = std::string("shader link failed: ") + log;
            return false;
        }
        return true;
    }

    // Returns the GPU copy of a mesh, sending the data again only if the version changed or the
    // address now belongs to another mesh. The pointer stays valid while other meshes are added,
    // but not across PurgeMeshes. After an upload the mesh's vertex array is left bound, so
    // callers bind the one they want before drawing.
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
        const Mesh* m = mesh.get();
        GpuMesh& g = meshes[m];
        // Version alone is not enough: a new mesh at a freed address could carry the same number,
        // but the old weak pointer would have expired.
        if (g.vao && g.version == m->version && g.source.lock().get() == m) return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.source = mesh;
        g.version = m->version;
        const std::size_t n = m->positions.size();
        std::vector<float> data;
        data.reserve(n * 8);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3& p = m->positions[i];
            // Meshes may lack normals or texture coordinates; the gaps are filled with an upward
            // normal and (0, 0) so that every vertex has the same eight floats.
            const glm::vec3 nn = i < m->normals.size() ? m->normals[i] : glm::vec3(0, 1, 0);
            const glm::vec2 uv = i < m->uvs.size() ? m->uvs[i] : glm::vec2(0.0f);
            data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
        }
        std::vector<std::uint32_t> idx;
        idx.reserve(m->indices.size());
        for (std::uint32_t i : m->indices)
            if (i < n) idx.push_back(i);
        idx.resize(idx.size() - idx.size() % 3);
        // The vertex array records the index buffer binding and the attribute pointers, so it must
        // be bound before them.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Eight floats make a stride of 32 bytes: position at 0, normal at 12, texture coordinates
        // at 24. The attribute numbers match the locations in the lit and depth shaders.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        g.count = static_cast<GLsizei>(idx.size());
        return &g;
    }

    // Frees the buffers of meshes nobody holds any more. Erasing returns the next entry, so the
    // loop must not advance the iterator again in that case.
    void PurgeMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Loads a material texture once per path. An empty path gives the white pixel, so untextured
    // materials use the same shader. A failure is stored as 0, which makes callers skip the object
    // and keeps the file from being tried, and the error logged, every frame. Loading binds the
    // texture to the active unit, which the drawing code keeps at unit 0 so the shadow map on unit
    // 1 is left alone.
    GLuint Texture(const std::string& path) {
        if (path.empty()) return white;
        auto it = textures.find(path);
        if (it != textures.end()) return it->second;
        GLuint tex = 0;
        int w = 0, h = 0, n = 0;
        const std::string full = Paths::Join(Paths::Content(), path);
        if (stbi_uc* px = stbi_load(full.c_str(), &w, &h, &n, 4)) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glGenerateMipmap(GL_TEXTURE_2D);
            textureBytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * 4 / 3;  // with its mipmaps
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            stbi_image_free(px);
        } else {
            LogError(Cat("texture ", full, " could not be read; objects using it are not drawn"));
        }
        textures.emplace(path, tex);
        return tex;
    }

    // A 3D object inside the interface: the lit shader with an orthographic
    // pixel projection, a fixed light from the viewer's upper left, no shadows.
    int DrawModel(const CanvasBatcher::HostedModel& hm, int w, int h) {
        SceneObject* root = hm.root.Get();
        if (!root || !root->activeInHierarchy()) return 0;
        std::vector<MeshRenderer*> renderers;
        root->GetComponentsInChildren(renderers);
        glm::mat4 proj(1.0f);
        // Pixels to clip space with y down: at width 800, x = 400 gives 400 * 2 / 800 - 1 = 0.
        // Depth is squeezed by 10000, so parts further than that many pixels in front of or behind
        // the plane are clipped.
        proj[0] = glm::vec4(2.0f / static_cast<float>(w), 0, 0, 0);
        proj[1] = glm::vec4(0, -2.0f / static_cast<float>(h), 0, 0);
        proj[2] = glm::vec4(0, 0, 1.0f / 10000.0f, 0);
        proj[3] = glm::vec4(-1, 1, 0, 1);
        // Undoes the root's own world transform, so the model appears where toPixels puts it,
        // wherever the root stands in the scene.
        const glm::mat4 fromWorld = hm.toPixels * root->transform().worldToLocal();
        // Depth left by the scene or an earlier hosted model must not hide this one. The clear
        // respects the scissor box, so a clipped model touches only its own area.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);  // the host may mirror the model (y down)
        glUseProgram(lit.id);
        Program& p = lit;
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(proj));
        const glm::vec3 toLight = glm::normalize(glm::vec3(-0.4f, -0.6f, -0.7f));
        glUniform3fv(p.U("uToLight"), 1, glm::value_ptr(toLight));
        glUniform3f(p.U("uLightColor"), 0.8f, 0.8f, 0.8f);
        glUniform3f(p.U("uAmbient"), 0.45f, 0.45f, 0.5f);
        glUniform1f(p.U("uShadowStrength"), 0.0f);
        // The shadow lookup is skipped, so the light matrix left over from the scene does not
        // matter.
        glUniform1f(p.U("uReceive"), 0.0f);
        glActiveTexture(GL_TEXTURE0);
        int calls = 0;
        for (MeshRenderer* r : renderers) {
            if (!r->drawable()) continue;
            const Material& m = r->material();
            GLuint tex = Texture(m.texture());
            if (!tex) continue;
            GpuMesh* g = Upload(r->mesh());
            if (!g->count) continue;
            const glm::mat4 model = fromWorld * r->transform().localToWorld() * r->meshMatrix();
            glm::mat3 nm(model);
            // Normals need the inverse transpose to stay perpendicular under uneven scaling. A
            // model flattened to zero thickness has no inverse and keeps the plain matrix.
            if (std::abs(glm::determinant(nm)) > 1e-12f) nm = glm::transpose(glm::inverse(nm));
            if (m.blend() == BlendMode::Opaque) glDisable(GL_BLEND);
            else glEnable(GL_BLEND);
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniformMatrix4fv(p.U("uModel"), 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix3fv(p.U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
            const Color& c = m.color();
            const Color& e = m.emission();
            glUniform4f(p.U("uColor"), c.r, c.g, c.b, m.blend() == BlendMode::Opaque ? 1.0f : c.a);
            glUniform3f(p.U("uEmission"), e.r, e.g, e.b);
            const glm::vec2 sc = m.mainTextureScale(), o = m.mainTextureOffset();
            glUniform4f(p.U("uUV"), sc.x, sc.y, o.x, o.y);
            glUniform1f(p.U("uUnlit"), m.unlit() ? 1.0f : 0.0f);
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
            ++calls;
            triangles += g->count / 3;
        }
        // Back to what DrawCanvas set up, since its next command draws 2D vertices without setting
        // program, vertex array or depth test again.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glUseProgram(ui.id);
        glBindVertexArray(uiVao);
        return calls;
    }

    // Creates the texture on first use and afterwards sends only the changed rows. Storage is
    // allocated once, so later updates rely on the image keeping its size.
    void UploadImage(Image& img) {
        if (img.rgba.empty()) return;
        // Coverage images live as one red channel the sampler reads as white at that alpha.
        const GLenum format = img.coverage ? GL_RED : GL_RGBA;
        const std::size_t rowBytes = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.bytesPerPixel());
        if (!img.gpuTexture) {
            glGenTextures(1, &img.gpuTexture);
            glBindTexture(GL_TEXTURE_2D, img.gpuTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, img.coverage ? GL_R8 : GL_RGBA8, img.width, img.height, 0, format,
                         GL_UNSIGNED_BYTE, img.rgba.data());
            textureBytes += rowBytes * static_cast<std::size_t>(img.height);
            if (img.coverage) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            img.ClearDirty();
            return;
        }
        if (!img.dirty()) return;
        const int y0 = std::clamp(img.dirtyY0, 0, img.height), y1 = std::clamp(img.dirtyY1, 0, img.height);
        glBindTexture(GL_TEXTURE_2D, img.gpuTexture);
        // Whole rows are sent, even if one glyph changed. For a 1024-wide coverage page with rows
        // 10 to 30 dirty, that is 20 * 1024 = 20480 bytes, starting 10240 bytes into the data.
        if (y1 > y0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, img.width, y1 - y0, format, GL_UNSIGNED_BYTE,
                            img.rgba.data() + static_cast<std::size_t>(y0) * rowBytes);
        img.ClearDirty();
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}

GLRenderer::~GLRenderer() = default;  // the GL context goes away with the window, taking every object with it

// Needs a current GL context. On failure it returns false with the reason in error, and nothing
// should be drawn.
bool GLRenderer::Init(bool gles, int shadowMapSide, std::string& error) {
    Impl& im = *impl_;
    im.gles = gles;
    im.shadowSide = std::clamp(shadowMapSide, rt::ShadowMapSide::kMin, rt::ShadowMapSide::kMax);
    const int side = im.shadowSide;
    if (!im.Link(im.lit, kLitVS, kLitFS, error) || !im.Link(im.depth, kDepthVS, kDepthFS, error) ||
        !im.Link(im.particle, kParticleVS, kParticleFS, error) || !im.Link(im.ui, kUiVS, kUiFS, error))
        return false;
    // Uploaded rows are tightly packed, coverage images' one-byte rows too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &im.white);
    glBindTexture(GL_TEXTURE_2D, im.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only one level the texture would be
    // incomplete and not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &im.shadowTex);
    glBindTexture(GL_TEXTURE_2D, im.shadowTex);
    // A side of 2048 adds 2048 * 2048 * 4 bytes, which is 16 MiB.
    im.textureBytes += static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;  // 24-bit depth, stored in 32
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this through a sampler2DShadow, which needs compare mode: a lookup returns
    // how lit the point is, not the stored depth, and linear filtering blends neighbouring
    // comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &im.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, im.shadowTex, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, drawing and reading colour are turned off. The array form is used
    // because OpenGL ES has no glDrawBuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return error = "the shadow map framebuffer is incomplete", false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &im.particleVao);
    glGenBuffers(1, &im.particleVbo);
    glBindVertexArray(im.particleVao);
    // The pointers below capture the buffer bound at this moment. Later growth reallocates the
    // same buffer object, so this setup stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, im.particleVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    glGenVertexArrays(1, &im.uiVao);
    glGenBuffers(1, &im.uiVbo);
    glBindVertexArray(im.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    // Sampler units are stored in the program, so setting them once is enough. The two samplers
    // differ in type and may not share a unit, which is why the shadow map gets unit 1.
    glUseProgram(im.lit.id);
    glUniform1i(im.lit.U("uTex"), 0);
    glUniform1i(im.lit.U("uShadow"), 1);
    glUseProgram(im.ui.id);
    glUniform1i(im.ui.U("uTex"), 0);
    return true;
}

void GLRenderer::DrawScene(const DrawList& list, int w, int h) {
    Impl& im = *impl_;
    drawCalls_ = 0;
    im.triangles = 0;
    // Unused mesh buffers are looked for once in 600 frames, before any GpuMesh pointer is taken
    // for this one.
    if (++im.frames % 600 == 0) im.PurgeMeshes();
    glFrontFace(GL_CW);  // left-handed meshes wind clockwise seen from outside
    // Clears obey both the scissor box and the depth mask, so leftovers from the previous frame
    // would leave parts of the targets uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const bool shadowPass = list.hasCamera && list.hasLight && list.shadows;

    if (shadowPass) {
        glBindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
        glViewport(0, 0, im.shadowSide, im.shadowSide);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin and open shapes must cast shadows too
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depth slightly away from the light, more so on slopes, so surfaces do not
        // shadow themselves through rounding. The lit shader subtracts a small bias as well.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(im.depth.id);
        const GLint mvp = im.depth.U("uMVP");
        // Visibility is not checked, because something outside the view can still throw a shadow
        // into it. Blended items cast none.
        for (const DrawItem& it : list.opaque) {
            if (!it.castShadows) continue;
            GpuMesh* g = im.Upload(*it.mesh);
            if (!g->count) continue;
            glm::mat4 m = list.lightViewProj * it.model;
            glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
            ++drawCalls_;
            im.triangles += g->count / 3;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawPasses(list, w, h, shadowPass);
}

// Draws into whichever framebuffer is bound. Without a camera it only clears. Opaque items go
// first so that their depth hides the blended items and particles behind them.
void GLRenderer::DrawPasses(const DrawList& list, int w, int h, bool shadowPass) {
    Impl& im = *impl_;
    glViewport(0, 0, w, h);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!list.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(im.lit.id);
    Program& p = im.lit;
    // DrawModel changes the light settings of this same program, so they are set again for every
    // pass.
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(list.viewProj));
    glUniformMatrix4fv(p.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(list.lightViewProj));
    glUniform3fv(p.U("uToLight"), 1, glm::value_ptr(list.toLight));
    glUniform3fv(p.U("uLightColor"), 1, glm::value_ptr(list.lightColor));
    glUniform3fv(p.U("uAmbient"), 1, glm::value_ptr(list.ambient));
    // Without a shadow pass the map may hold an older frame; a strength of 0 makes the shader
    // ignore its content.
    glUniform1f(p.U("uShadowStrength"), shadowPass ? list.shadowStrength : 0.0f);
    // The size of one shadow map pixel, by which the shader spaces its four lookups.
    glUniform1f(p.U("uTexel"), 1.0f / static_cast<float>(im.shadowSide));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, im.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    const GLint uModel = p.U("uModel"), uNormal = p.U("uNormalMat"), uColor = p.U("uColor"),
                uEmission = p.U("uEmission"), uUV = p.U("uUV"), uReceive = p.U("uReceive"), uUnlit = p.U("uUnlit");

    // Draws one item, skipping those outside the view, those whose texture failed to load and
    // empty meshes. Opaque materials write alpha 1 whatever their colour says.
    auto draw = [&](const DrawItem& it) {
        if (!it.visible) return;
        const Material& m = *it.material;
        GLuint tex = im.Texture(m.texture());
        if (!tex) return;
        GpuMesh* g = im.Upload(*it.mesh);
        if (!g->count) return;
        if (m.doubleSided()) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(it.normalMatrix));
        const Color& c = m.color();
        const Color& e = m.emission();
        glUniform4f(uColor, c.r, c.g, c.b, m.blend() == BlendMode::Opaque ? 1.0f : c.a);
        glUniform3f(uEmission, e.r, e.g, e.b);
        const glm::vec2 s = m.mainTextureScale(), o = m.mainTextureOffset();
        glUniform4f(uUV, s.x, s.y, o.x, o.y);
        glUniform1f(uReceive, it.receiveShadows ? 1.0f : 0.0f);
        glUniform1f(uUnlit, m.unlit() ? 1.0f : 0.0f);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        im.triangles += g->count / 3;
    };

    glDisable(GL_BLEND);
    for (const DrawItem& it : list.opaque) draw(it);

    glEnable(GL_BLEND);
    // Blended surfaces are still tested against opaque depth but do not write their own, so they
    // cannot cut holes into each other. The list's far-to-near order gives the right overlap.
    glDepthMask(GL_FALSE);
    // Coverage adds up in the alpha channel, so offscreen pictures keep their outline.
    for (const DrawItem& it : list.blended) {
        // Additive light leaves the target's alpha alone. Otherwise two layers of alpha 0.5 over
        // an empty target give 0.5 + 0.5 * 0.5 = 0.75.
        if (it.material->blend() == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        draw(it);
    }

    if (!list.particles.empty()) {
        glDisable(GL_CULL_FACE);
        glUseProgram(im.particle.id);
        glUniformMatrix4fv(im.particle.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(list.viewProj));
        glBindVertexArray(im.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, im.particleVbo);
        const std::size_t bytes = list.particles.size() * sizeof(ParticleVertex);
        if (bytes > im.particleCapacity) {
            // At least doubles when it grows: going from 1000 to 1200 bytes allocates 2000, so a
            // slowly rising particle count causes few reallocations.
            im.particleCapacity = std::max(bytes, im.particleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(im.particleCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.particles.data());
        // All vertices are uploaded at once; a batch is a range of them with one blend mode.
        for (const ParticleBatch& b : list.particleBatches) {
            if (b.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            ++drawCalls_;
            im.triangles += b.count / 3;
        }
    }
    // Depth writing must be on again, or the next depth clear, including the one for hosted
    // models, would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the canvas commands in order over whatever is there, later ones on top, as there is no
// depth test between them. Hosted models take their place in the same order.
void GLRenderer::DrawCanvas(CanvasBatcher& canvas, int w, int h) {
    Impl& im = *impl_;
    const auto& verts = canvas.vertices();
    const auto& cmds = canvas.commands();
    if (cmds.empty()) return;
    // Must come before the loop below, which skips images that have no GPU texture yet.
    for (auto& img : canvas.images().all()) im.UploadImage(*img);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(im.ui.id);
    glUniform2f(im.ui.U("uScreen"), static_cast<float>(w), static_cast<float>(h));
    glBindVertexArray(im.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
    const std::size_t bytes = verts.size() * sizeof(Vertex2D);
    if (bytes > im.uiCapacity) {
        im.uiCapacity = std::max(bytes, im.uiCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(im.uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCmd& c : cmds) {
        // A hosted model has no 2D vertices, so a count of 0 means "nothing to draw" only when
        // there is no model.
        if (c.count == 0 && c.model < 0) continue;
        const Image* img = c.model < 0 ? canvas.images().Get(c.image) : nullptr;
        if (c.model < 0 && (!img || !img->gpuTexture)) continue;
        if (c.clipped) {
            if (c.clipW <= 0 || c.clipH <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom, the canvas from the top. With h = 600, a box
            // at y = 100 and 50 high starts at 600 - 150 = 450.
            glScissor(c.clipX, h - (c.clipY + c.clipH), c.clipW, c.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (c.model >= 0) {
            drawCalls_ += im.DrawModel(canvas.models()[static_cast<std::size_t>(c.model)], w, h);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, img->gpuTexture);
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        ++drawCalls_;
        im.triangles += c.count / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Includes the shadow pass, so an object that casts a shadow and is visible counts twice. It is
// complete only after DrawCanvas.
int GLRenderer::triangles() const { return impl_->triangles; }

std::size_t GLRenderer::textureBytes() const { return impl_->textureBytes; }

// The side after clamping in Init, which may differ from the one asked for.
int GLRenderer::shadowMapSide() const { return impl_->shadowSide; }

}  // namespace rt::render
