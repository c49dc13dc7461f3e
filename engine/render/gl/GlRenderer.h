#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Screenshot.h"

namespace engine {

struct RenderTexture;
class UiSystem;

struct GlRendererDesc {
    UiSystem* ui = nullptr;  // the interface to draw; null: the runtime's own UiSystem
    bool drawUi = true;
    // Tells the cameras and the canvases the window's size every frame, so that what they
    // compute (screen points, canvas layout) matches what is drawn.
    bool followWindowSize = true;
    std::filesystem::path regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string overlayKey = "f3";  // toggles the debug overlay; empty for none
};

// The OpenGL ES 3.0 backend. In the render step of every frame it draws the enabled
// cameras of the loaded scenes in depth order, each into its render texture or the window,
// with sky, lit objects, the sun's shadow and the point and spot lights, fog, lines and
// particles; then the interface (camera-mode canvases right after the main camera's view,
// overlay canvases last), then the debug overlay. The quality level sets resolution,
// shadows, draw distance and antialiasing from frame to frame.
//
// It needs the window's GL context current whenever it draws, and must be destroyed while
// that context still exists and before its runtime.
class GlRenderer : public RuntimeSystem {
public:
    // A renderer joined to `runtime`'s frame; null (and one log line) when no GL context is
    // current (headless runs) or the driver refuses the shaders.
    static std::unique_ptr<GlRenderer> Create(Runtime& runtime, GlRendererDesc desc = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void OnRender() override;
    // Draws one frame of the current scene state now; the frame's render step calls this.
    void RenderFrame();

    // What the last frame drew.
    const RenderStats& LastFrameStats() const;
    bool OverlayVisible() const;
    void SetOverlayVisible(bool visible);
    // Rebuilds every static batch in the next frame (after static scenery was moved on purpose).
    void RebuildStaticBatches();
    // The pixels a camera last drew into `texture`, top row first; none when it has not been drawn.
    std::optional<PixelImage> ReadRenderTexture(const RenderTexture& texture) const;

private:
    struct Impl;
    GlRenderer(Runtime& runtime, std::unique_ptr<Impl> impl);

    Runtime* runtime_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
