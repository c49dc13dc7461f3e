/*
 * Gives rendering tests a runtime with a GL context, a UI system and a renderer, plus shorthand
 * for building scenes and judging pixels. SetUp opens a default window; a test can call Open for
 * another size, or Reset when it needs a new runtime too. It then builds objects, calls Render for
 * one frame and its pixels, and tests these with the static helpers. The renderer depends on the
 * other two members, so it is released first wherever they are replaced.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/support/RuntimeFixture.h"

namespace rendertest {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A runtime that draws into an offscreen window, with small builders and pixel readers.
class RenderFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Open(320, 180);
    }
    void TearDown() override {
        // The renderer goes while its UI system and context still exist, the UI goes before the
        // base class ends the runtime, and the context goes last.
        renderer.reset();
        ui.reset();
        RuntimeFixture::TearDown();
        context.reset();
    }

    // A window of `width` x `height` pixels with a renderer drawing the runtime into it.
    void Open(int width, int height) {
        // The old renderer is released before its context, and that context before a new one is
        // made. The UI system is kept, because it belongs to the runtime and not to the window.
        renderer.reset();
        context.reset();
        context = std::make_unique<GlTestContext>(width, height);
        // A failed ASSERT returns from Open only, not from the calling test, and leaves renderer
        // null.
        ASSERT_TRUE(context->Ok()) << context->Error();
        if (!ui) ui = std::make_unique<engine::UiSystem>(Rt());
        renderer = engine::GlRenderer::Create(Rt(), engine::GlRendererDesc{.ui = ui.get()});
        ASSERT_NE(renderer, nullptr);
    }

    // A fresh runtime drawing into a fresh window, for the next case of a table.
    void Reset(int width, int height) {
        renderer.reset();
        // The UI system is tied to the runtime that Restart replaces, so it is dropped first and
        // Open makes a new one.
        ui.reset();
        Restart();
        Open(width, height);
    }

    // Runs one frame and reads the window back.
    engine::PixelImage Render() {
        Frames(1);
        std::optional<engine::PixelImage> image = engine::Screenshot::Capture();
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::PixelImage{};
    }

    engine::Camera& MakeCamera(Vec3 position, Vec3 eulerDegrees, engine::CameraDesc desc = {},
                               const std::string& name = "Camera") {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.transform.SetPosition(position);
        o.transform.SetRotation(engine::EulerDegrees(eulerDegrees));
        return o.AddComponent<engine::Camera>(std::move(desc));
    }

    engine::Renderer& MakeShape(const std::string& name, engine::MeshRef mesh, Vec3 position, Vec4 color,
                                bool isStatic = false, const std::string& texture = "") {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.transform.SetPosition(position);
        o.AddComponent<engine::MeshFilter>(std::move(mesh));
        auto material = std::make_shared<engine::Material>(
            engine::Material{.name = name, .color = color, .texture = texture});
        return o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = material, .isStatic = isStatic});
    }

    // The pixel where `camera` sees `world`, in the image's top-down rows.
    static glm::ivec2 PixelOf(const engine::Camera& camera, Vec3 world, const engine::PixelImage& image) {
        const Vec3 screen = camera.WorldToScreenPoint(world);
        // Screen y grows upwards while image rows run down: with 180 rows, y = 0.4 gives row 179
        // and y = 179.5 gives row 0.
        return glm::ivec2(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
    }

    static Vec4 Centre(const engine::PixelImage& image) { return image.At(image.width / 2, image.height / 2); }
    static float Luminance(Vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
    // Alpha is not compared.
    static bool Near(Vec4 a, Vec4 b, float tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // The floor of 0.25 keeps dark noise out. (0.5, 0.1, 0.1) passes, but (0.5, 0.25, 0.1) fails
    // because 0.25 * 2.5 exceeds 0.5.
    static bool IsRed(Vec4 c) { return c.r > 0.25f && c.r > c.g * 2.5f && c.r > c.b * 2.5f; }

    // Members are destroyed in reverse order, so the context must stay declared first to outlive
    // the renderer.
    std::unique_ptr<GlTestContext> context;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::GlRenderer> renderer;
};

}  // namespace rendertest
