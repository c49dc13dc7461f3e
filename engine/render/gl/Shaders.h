#pragma once

namespace engine::gl::shaders {

// Lit surfaces: material colour and texture, sun with shadow map, point and spot lights, fog.
constexpr int kMaxLights = 8;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky behind everything, from a full-screen triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Lines and particles: vertex colour times a texture, no lighting.
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
// Interface quads: images with fills, and text from distance fields.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::gl::shaders
