/*
 * Checks which material a renderer draws with and how lights treat invalid settings. A renderer
 * draws its shared material until OwnMaterial gives it a private copy, and setting another shared
 * material drops that copy. A light given a bad value at creation logs it and uses the default,
 * while a bad value in a setter leaves the current one.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

using RendererTest = testsupport::RuntimeFixture;

TEST_F(RendererTest, AnOwnMaterialChangesOnlyItsRenderer) {
    auto shared = std::make_shared<Material>(Material{.name = "Skin", .color = Vec4(0.8f, 0.6f, 0.5f, 1.0f)});
    Renderer& first = SceneObject::Create("A").AddComponent<Renderer>(RendererDesc{.material = shared});
    Renderer& second = SceneObject::Create("B").AddComponent<Renderer>(RendererDesc{.material = shared});

    // This call makes the copy. The name "Skin" carries over, the shared material keeps its
    // colour, and the second renderer still points at the very same object.
    first.OwnMaterial().color = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(first.DrawnMaterial()->color, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(first.DrawnMaterial()->name, "Skin");
    EXPECT_EQ(shared->color, Vec4(0.8f, 0.6f, 0.5f, 1.0f));
    EXPECT_EQ(second.DrawnMaterial(), shared.get());

    // A new shared material replaces the copy made from the old one.
    auto paint = std::make_shared<Material>(Material{.name = "Paint"});
    first.SetSharedMaterial(paint);
    EXPECT_EQ(first.DrawnMaterial(), paint.get());

    Renderer& bare = SceneObject::Create("C").AddComponent<Renderer>();
    EXPECT_EQ(bare.DrawnMaterial(), nullptr);
    // With no material to copy, OwnMaterial supplies a white one. The null check has to come
    // first, since this call creates it.
    EXPECT_EQ(bare.OwnMaterial().color, Vec4(1.0f));
}

TEST_F(RendererTest, BadLightSettingsWriteALineAndKeepTheDefaults) {
    struct Case {
        const char* name;
        LightDesc desc;
        const char* fragment;
    };
    // The two spot cases show that both ends, 0 and 180 degrees, are excluded.
    const Case cases[] = {
        {"negative intensity", LightDesc{.intensity = -1.0f}, "intensity"},
        {"zero range", LightDesc{.range = 0.0f}, "range"},
        {"flat spot", LightDesc{.type = LightType::Spot, .spotAngle = 180.0f}, "spot angle"},
        {"no spot", LightDesc{.type = LightType::Spot, .spotAngle = 0.0f}, "spot angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Light& light = SceneObject::Create(c.name).AddComponent<Light>(c.desc);
        EXPECT_TRUE(Log::Contains(c.fragment));
        EXPECT_EQ(light.Intensity(), 1.0f);
        EXPECT_EQ(light.Range(), 10.0f);
        EXPECT_EQ(light.SpotAngle(), 30.0f);
    }
    Light& lamp = SceneObject::Create("Red").AddComponent<Light>(LightDesc{.range = 4.0f});
    // The refused value leaves the 4 given at creation, not the default range of 10.
    lamp.SetRange(-2.0f);
    EXPECT_EQ(lamp.Range(), 4.0f);
}

}  // namespace
}  // namespace engine
