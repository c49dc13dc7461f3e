#pragma once

namespace engine::gl::shaders {

// Lit surfaces: colour and glow from the vertices (static batches) or from each instance,
// a texture, sun with shadow map, point and spot lights, colours past white scaled back to keep their hue, fog.
// Attribute locations: 0 position, 1 normal, 2 texture coordinates, 3 colour, 4 glow,
// 5 to 8 the model matrix's columns, 9 to 11 the normal matrix's.
constexpr int kMaxLights = 8;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map: position and model matrix as the lit shader takes them.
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
