/*
 * Turns the loaded scene into a picture once per frame. Create builds the GPU helpers and joins
 * the runtime, whose render step then reaches RenderFrame through OnRender. A frame gathers its
 * renderers, lights, lines and particles once into Impl, then walks the cameras, giving each a
 * view, a shadow input, a background, the world and the effects. The window's canvases and the
 * debug overlay come last. The gathered lists hold plain pointers into the scene and the mesh
 * cache, so they serve only the frame that gathered them.
 */
#include "engine/render/gl/GlRenderer.h"

#include <chrono>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ComponentRegistry.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/EffectsRenderer.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/MeshCache.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/ShadowMap.h"
#include "engine/render/gl/Sky.h"
#include "engine/render/gl/StaticBatcher.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

using namespace gl;

// The four helpers behind pointers start out null. Create hands Impl on only when it has them all,
// so the frame code uses them unchecked. The item, line and particle vectors are members so that
// their storage is reused from frame to frame.
struct GlRenderer::Impl {
    GlRendererDesc desc;
    UiSystem* ui = nullptr;
    std::unique_ptr<WorldRenderer> world;
    std::unique_ptr<EffectsRenderer> effects;
    std::unique_ptr<UiRenderer> interface;
    std::unique_ptr<Sky> sky;
    MeshCache meshes;
    TextureCache textures;
    RenderTargets targets;
    ShadowMap shadowMap;
    StaticBatcher statics;
    FrameScene scene;
    std::vector<StaticBatcher::DynamicItem> dynamicItems;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    DebugOverlay overlay;
    // `stats` counts the frame being drawn and is copied to `last` at its end. The overlay is
    // drawn before that copy, so its figures are those of the frame before.
    RenderStats stats;
    RenderStats last;
    std::uint64_t frames = 0;
    std::uint64_t keyFrame = ~std::uint64_t{0};  // the runtime frame whose overlay key was last read
    bool contextMissingReported = false;
    bool errorReported = false;

    void Gather();
    CameraView ViewOf(const Camera& camera, const QualityLevel& quality) const;
    ShadowInput Shadows(const Camera& camera, const CameraView& view, const QualityLevel& quality);
};

namespace {

// An empty path means no font was asked for and gives null.
std::unique_ptr<Font> LoadFont(const std::filesystem::path& file) {
    if (file.empty()) return nullptr;
    return Font::Load(file);
}

// Null, not an empty list, when T has no registry, so callers test the pointer before looping.
template <typename T>
const std::vector<T*>* Registered() {
    const ComponentRegistry<T>* registry = ComponentRegistry<T>::Find();
    return registry ? &registry->Items() : nullptr;
}

}  // namespace

// The context check comes first because every helper built after it makes GL calls. The renderer
// itself is constructed last, so a failed set-up never joins the runtime.
std::unique_ptr<GlRenderer> GlRenderer::Create(Runtime& runtime, GlRendererDesc desc) {
    if (!HasCurrentContext()) {
        Log::Error("render", "no OpenGL ES context is current; nothing is drawn");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->world = WorldRenderer::Create();
    impl->effects = EffectsRenderer::Create();
    impl->sky = Sky::Create();
    std::unique_ptr<Font> regular = LoadFont(desc.regularFont);
    // The bold font is loaded only beside a regular one, never alone.
    std::unique_ptr<Font> bold = regular ? LoadFont(desc.boldFont) : nullptr;
    impl->interface = UiRenderer::Create(std::move(regular), std::move(bold));
    if (!impl->world || !impl->effects || !impl->sky || !impl->interface) return nullptr;
    // Must read `desc` before the move below. A UiSystem passed in is kept even with drawUi false:
    // its window size is still followed, but its canvases are not drawn. The runtime is asked for
    // its own only when drawUi is set.
    impl->ui = desc.ui ? desc.ui : (desc.drawUi ? &runtime.System<UiSystem>() : nullptr);
    impl->desc = std::move(desc);
    CheckErrors("setting up the renderer");
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<GlRenderer>(new GlRenderer(runtime, std::move(impl)));
}

// The runtime is given this object itself, so the renderer has to stay at one address until its
// destructor takes it out again.
GlRenderer::GlRenderer(Runtime& runtime, std::unique_ptr<Impl> impl) : runtime_(&runtime), impl_(std::move(impl)) {
    runtime_->AddSystem(*this);
}

// Runs before impl_ is destroyed, so the renderer has left the runtime by the time its GPU objects
// go.
GlRenderer::~GlRenderer() { runtime_->RemoveSystem(*this); }

const RenderStats& GlRenderer::LastFrameStats() const { return impl_->last; }
bool GlRenderer::OverlayVisible() const { return impl_->overlay.visible; }
void GlRenderer::SetOverlayVisible(bool visible) { impl_->overlay.visible = visible; }
void GlRenderer::RebuildStaticBatches() { impl_->statics.Invalidate(); }

void GlRenderer::OnRender() { RenderFrame(); }

// Collects what the whole frame draws, before any camera is looked at. Nothing is culled by view
// here, since the cameras share the result.
void GlRenderer::Impl::Gather() {
    // Drops the last frame's sun, lights and dynamic draws. It clears the pointer to the static
    // batches too, which is why that is set again each time.
    scene = FrameScene{};
    scene.statics = &statics;
    dynamicItems.clear();
    if (const ComponentRegistry<Renderer>* registry = ComponentRegistry<Renderer>::Find())
        statics.Update(registry->Items(), registry->Version(), meshes, dynamicItems);
    for (const StaticBatcher::DynamicItem& item : dynamicItems) {
        // Get gives null for a null mesh as well as an undrawable one, so the `continue` also
        // protects the use of `mesh->coarser` below. The pointer stays good while later meshes are
        // added, because an unordered_map does not move its elements.
        const GpuMesh* gpu = meshes.Get(item.filter->mesh);
        if (!gpu) continue;
        DynamicDraw d;
        d.mesh = gpu;
        if (const MeshRef& coarser = item.filter->mesh->coarser) d.coarse = meshes.Get(coarser);
        d.world = item.renderer->ObjectTransform().LocalToWorld();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1).
        d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.world)));
        TransformBounds(d.world, gpu->boundsMin, gpu->boundsMax, d.boundsMin, d.boundsMax);
        d.material = item.renderer->DrawnMaterial();
        d.layer = item.renderer->Object().Layer();
        d.castShadows = item.renderer->castShadows;
        d.receiveShadows = item.renderer->receiveShadows;
        scene.dynamics.push_back(d);
    }
    if (const auto* lights = Registered<Light>()) {
        for (const Light* light : *lights) {
            if (!light->IsActiveAndEnabled() || light->Intensity() <= 0.0f) continue;
            const Transform& t = light->ObjectTransform();
            const Vec3 color = Vec3(light->color) * light->Intensity();
            // With lights A (no shadows), B and C (both with shadows) in that order, A is taken, B
            // replaces it and C is skipped.
            if (light->type == LightType::Directional) {
                // The first directional light is the sun, unless a later one casts shadows and it does not.
                if (scene.sun.present && (scene.sun.shadows || !light->shadows)) continue;
                // `towards` points from the scene to the sun, against the way the light travels.
                // Shadows() negates it again.
                scene.sun = SunLight{true, -glm::normalize(t.Forward()), color, light->shadows};
                continue;
            }
            const bool spot = light->type == LightType::Spot;
            // The spot angle is the full cone in degrees, halved here: 60 degrees stores cos(30°),
            // about 0.866. Point lights carry a cosine too, with `spot` false.
            scene.lights.push_back(LocalLight{t.Position(), light->Range(), color, spot, glm::normalize(t.Forward()),
                                              std::cos(glm::radians(light->SpotAngle()) * 0.5f)});
        }
    }
    // A line needs two points to have a segment, so shorter ones are left out here and the effects
    // pass is not handed them.
    lines.clear();
    if (const auto* all = Registered<LineRenderer>())
        for (LineRenderer* line : *all)
            if (line->IsActiveAndEnabled() && line->PositionCount() >= 2) lines.push_back(line);
    particles.clear();
    if (const auto* all = Registered<ParticleSystem>())
        for (ParticleSystem* system : *all)
            if (system->IsActiveAndEnabled() && system->ParticleCount() > 0) particles.push_back(system);
}

// Takes one camera's matrices and axes together with the limits of the quality level.
CameraView GlRenderer::Impl::ViewOf(const Camera& camera, const QualityLevel& quality) const {
    CameraView view;
    const Transform& t = camera.ObjectTransform();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix();
    // The view is applied first, then the projection, as column vectors need.
    view.viewProjection = view.projection * view.view;
    view.position = t.Position();
    view.forward = t.Forward();
    view.right = t.Right();
    view.up = t.Up();
    view.orthographic = camera.orthographic;
    view.cullingMask = camera.cullingMask;
    // The nearer limit wins: a quality distance of 500 with a far clip of 200 gives 200.
    view.drawDistance = std::min(quality.drawDistance, camera.FarClip());
    view.detailDistance = quality.detailDistance;
    return view;
}

// Fills the shadow map for one camera and describes it to the lit pass. There is a single map,
// refitted for each camera, so a camera must draw its world before the next one comes here. It
// leaves its own framebuffer, viewport and culling state set, so the caller has to bind its target
// afterwards.
ShadowInput GlRenderer::Impl::Shadows(const Camera& camera, const CameraView& view, const QualityLevel& quality) {
    ShadowInput input;
    // Cameras that draw into a texture get no shadows. Each early return hands back an input whose
    // `enabled` was not set here.
    if (!scene.sun.present || !scene.sun.shadows || quality.shadowMapSize <= 0 || camera.targetTexture) return input;
    if (!shadowMap.Prepare(quality.shadowMapSize)) return input;
    const Mat4 lightViewProjection = ShadowMap::Fit(camera, -scene.sun.towards, quality.shadowDistance, shadowMap.Size());
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.Framebuffer());
    glViewport(0, 0, shadowMap.Size(), shadowMap.Size());
    // glClear leaves depth untouched while depth writes are off, so the mask goes on first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin scenery (planes, signs) casts from both sides
    // Pushes the stored depths a little away from the light, more on steep slopes, so that a lit
    // surface does not shadow itself. It is switched off after the casters, or later draws would
    // be shifted as well.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    // A moving thing's shadow is a few metres long: past that margin it falls where shadows stop.
    constexpr float kShadowLength = 10.0f;  // metres
    world->DrawShadowCasters(lightViewProjection, scene, view, quality.shadowDistance + kShadowLength, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    input.enabled = true;
    input.textureMatrix = ShadowMap::TextureMatrix(lightViewProjection);
    input.texture = shadowMap.Texture();
    input.size = shadowMap.Size();
    // Scales with the ground one shadow texel covers: 60 metres on a 2048 map gives 3 * 60 / 2048,
    // about 0.088, and on a 1024 map twice that.
    input.normalOffset = 3.0f * quality.shadowDistance / static_cast<float>(shadowMap.Size());
    return input;
}

// The order matters: window size, then Gather, then the cameras, then the resolve, then the
// canvases, so that the interface lies over the finished scene.
void GlRenderer::RenderFrame() {
    Impl& m = *impl_;
    const auto started = std::chrono::steady_clock::now();
    // The size is asked for only when a context is current; either failure ends in the same empty
    // value.
    const std::optional<glm::ivec2> window = HasCurrentContext() ? WindowFramebufferSize() : std::nullopt;
    if (!window) {
        // Logged once for each loss, since the flag is cleared as soon as a frame finds its window
        // again.
        if (!m.contextMissingReported) Log::Error("render", "the OpenGL context or its window is gone; frames are not drawn");
        m.contextMissingReported = true;
        return;
    }
    m.contextMissingReported = false;
    // A frame drawn twice (a screenshot) reads the key once.
    if (!m.desc.overlayKey.empty() && m.keyFrame != runtime_->clock.frameCount) {
        m.keyFrame = runtime_->clock.frameCount;
        if (runtime_->input.GetKeyDown(m.desc.overlayKey)) m.overlay.visible = !m.overlay.visible;
    }
    // Comes before the draw lists and camera matrices are taken, so that they are worked out for
    // this frame's window. The setters are called only when the size differs.
    if (m.desc.followWindowSize) {
        const Vec2 size(*window);
        if (Camera::ScreenSize() != size) Camera::SetScreenSize(size);
        if (m.ui && m.ui->WindowSize() != std::optional<Vec2>(size)) m.ui->SetWindowSize(size);
    }
    m.stats = RenderStats{};
    const QualityLevel& quality = Quality::Current();
    const EnvironmentDesc& environment = RenderSettings::Get();
    m.Gather();

    std::vector<CanvasDrawList> canvases;
    if (m.desc.drawUi && m.ui) canvases = m.ui->DrawList();
    Camera* main = Camera::Main();
    // Stays false when there is no main camera or it was skipped. Its canvases are then drawn on
    // the window with the overlay ones instead of vanishing.
    bool cameraCanvasesDrawn = false;

    // A 1280x720 window at scale 0.75 gives 960x540. The lower bound of 1 keeps a tiny window from
    // rounding to an empty target.
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(Vec2(*window) * quality.renderScale)), glm::ivec2(1));
    // The extra target is used only for a scaled or multisampled scene. If it cannot be prepared,
    // the cameras draw straight into the window at its own size.
    const bool offscreen = (sceneSize != *window || quality.antialiasing > 1) &&
                           m.targets.PrepareScene(sceneSize, quality.antialiasing);
    const glm::ivec2 screenSize = offscreen ? sceneSize : *window;
    // Set by the first camera that draws to the screen. At the end it decides between resolving
    // the scene and clearing an untouched window.
    bool screenStarted = false;
    // Clears obey the scissor box and the colour mask, so settings left by earlier drawing would
    // leave parts of the picture uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    for (Camera* camera : Camera::AllCameras()) {
        GLuint framebuffer = offscreen ? m.targets.SceneFramebuffer() : 0;
        glm::ivec2 size = screenSize;
        if (camera->targetTexture) {
            const RenderTargets::Target* target = m.targets.ForTexture(camera->targetTexture);
            // A camera whose texture has no target is skipped whole and is not counted in the
            // stats.
            if (!target) continue;
            framebuffer = target->framebuffer;
            size = target->size;
        }
        const CameraView view = m.ViewOf(*camera, quality);
        const ShadowInput shadow = m.Shadows(*camera, view, quality);
        // Bound only now because the shadow pass above may have switched the framebuffer and
        // viewport.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, size.x, size.y);
        glDepthMask(GL_TRUE);
        if (!camera->targetTexture && !screenStarted) {
            // Whatever the first camera keeps, it keeps from a clean frame.
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            screenStarted = true;
        }
        switch (camera->clearFlags) {
            // Only depth is cleared, the colour being left to the sky, which counts as one call of
            // one triangle. Without a sun it gets a straight-up direction and black.
            case CameraClear::Sky:
                glClear(GL_DEPTH_BUFFER_BIT);
                m.sky->Draw(view.viewProjection, environment, m.scene.sun.present ? m.scene.sun.towards : Vec3(0, 1, 0),
                            m.scene.sun.present ? m.scene.sun.color : Vec3(0.0f));
                ++m.stats.drawCalls;
                ++m.stats.triangles;
                break;
            case CameraClear::SolidColor:
                glClearColor(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b,
                             camera->backgroundColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            // Keeps the colours of earlier cameras but forgets their depth, so this view lies on
            // top of them.
            case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            // Keeps the depth too, so what earlier cameras drew can still hide this one's objects.
            case CameraClear::Nothing: break;
        }
        m.world->Draw(view, m.scene, shadow, environment, m.textures, m.targets, m.stats);
        m.effects->Draw(view, m.lines, m.particles, m.textures, m.targets, m.stats);
        // Uses the camera's own `size`, so a main camera that draws into a texture has its
        // canvases laid at that texture's size.
        if (camera == main) {
            for (const CanvasDrawList& list : canvases)
                if (list.canvas->renderMode == CanvasRenderMode::ScreenSpaceCamera)
                    m.interface->DrawCanvas(list, size, m.textures, m.targets, m.stats);
            cameraCanvasesDrawn = true;
        }
        ++m.stats.cameras;
    }

    // Resolving before the canvases lets the interface be drawn at full window resolution,
    // whatever the render scale.
    if (offscreen && screenStarted) m.targets.ResolveScene(*window);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window->x, window->y);
    // No camera drew to the screen, so the canvases get a black ground rather than whatever the
    // window held.
    if (!screenStarted) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CanvasDrawList& list : canvases) {
        const CanvasRenderMode mode = list.canvas->renderMode;
        if (mode == CanvasRenderMode::ScreenSpaceOverlay ||
            (mode == CanvasRenderMode::ScreenSpaceCamera && !cameraCanvasesDrawn))
            m.interface->DrawCanvas(list, *window, m.textures, m.targets, m.stats);
    }
    // Taken before the overlay panel, whose own cost is therefore left out. It measures time on
    // this thread, not the GPU's.
    m.stats.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (m.overlay.visible) {
        m.overlay.Record(runtime_->clock.unscaledDeltaTime, m.last);
        m.interface->DrawPanel(m.overlay.Lines(), *window, 16.0f, m.textures, m.stats);
    }
    m.last = m.stats;
    // About every two seconds at 60 frames a second. The sweep waits until drawing is over,
    // because the gathered draws point into the mesh cache, and Gather replaces them before the
    // next use.
    if (++m.frames % 120 == 0) {
        m.meshes.Sweep();
        m.textures.Sweep();
        m.targets.Sweep();
    }
    // Once an error was reported the check is no longer made, so a lasting fault does not fill the
    // log.
    if (!m.errorReported && !CheckErrors("drawing a frame")) m.errorReported = true;
}

// Pixels can be read only through a framebuffer in OpenGL ES, so the texture is attached to a
// temporary one.
std::optional<PixelImage> GlRenderer::ReadRenderTexture(const RenderTexture& texture) const {
    GLuint framebuffer = 0;
    glm::ivec2 size(0);
    const GLuint color = impl_->targets.TextureNamed(texture.name, &size);
    if (color == 0) return std::nullopt;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    PixelImage image;
    image.width = size.x;
    image.height = size.y;
    // The sizes are widened before they are multiplied, so that a large texture does not overflow
    // int. Each pixel takes four bytes.
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4u);
    // Rows must come without padding, whatever alignment was set before, as the copy below counts
    // on width * 4 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    const std::size_t row = static_cast<std::size_t>(size.x) * 4u;
    image.rgba.resize(bottomUp.size());
    // GL hands over the bottom row first, so rows are mirrored: with a height of 3, row 0 goes to
    // 2, 1 stays and 2 goes to 0.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size.y - 1 - y)));
    return image;
}

}  // namespace engine
