/*
 * Resolves texture names to shared, read-only pixel images. Find looks in the current runtime's
 * registered textures first and falls back to the built-in patterns, which are drawn once by
 * MakeBuiltIn and cached for the whole process. Register and Remove touch the runtime's map alone,
 * so the patterns outlive any runtime. Both kinds of image take their revision from the same
 * counter.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Counts from 1, so no finished image shares the default revision 0. The counter is atomic because
// images may be made on several threads.
std::uint64_t NextRevision() {
    static std::atomic<std::uint64_t> revision{0};
    return ++revision;
}

struct RegisteredTextures : RuntimeSystem {
    std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> textures;
};

// Each name here except "white" needs its own branch in MakeBuiltIn; a name without one comes out
// plain white and opaque.
constexpr std::array<std::string_view, 8> kBuiltIns{"white", "checker", "grid", "stripes", "noise", "circle", "disc", "ring"};

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A pattern as grey levels and alpha, 64 x 64 (the dots are smooth enough at that size).
std::shared_ptr<const TextureImage> MakeBuiltIn(std::string_view name) {
    constexpr int kSize = 64;
    auto image = std::make_shared<TextureImage>();
    image->width = image->height = kSize;
    image->rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    image->revision = NextRevision();
    std::uint32_t seed = 2166136261u;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float grey = 1.0f, alpha = 1.0f;
            // Sampling at texel centres keeps the round patterns symmetric. In the corners r
            // reaches about 1.4, hence the clamps on alpha below.
            const float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
            const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;  // 0 at the centre, 1 at the edge's middle
            if (name == "checker") {
                grey = ((x / 8 + y / 8) % 2 == 0) ? 1.0f : 0.55f;
            } else if (name == "grid") {
                grey = (x % 16 == 0 || y % 16 == 0) ? 0.45f : 1.0f;
            } else if (name == "stripes") {
                grey = ((x / 8) % 2 == 0) ? 1.0f : 0.6f;
            } else if (name == "noise") {
                // The seed carries over from texel to texel, so the loop order is part of the
                // pattern, and the same picture results on every run. The top byte gives greys
                // from 0.75 to 1.
                seed = (seed ^ (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u)) * 16777619u;
                grey = 0.75f + 0.25f * static_cast<float>(seed >> 24) / 255.0f;
            } else if (name == "circle") {
                alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
                // Smoothstep flattens the falloff at both ends: at r = 0.25 the linear 0.75
                // becomes about 0.84.
                alpha = alpha * alpha * (3.0f - 2.0f * alpha);
            } else if (name == "disc") {
                // r changes by 1 over 32 texels, so alpha climbs from 0 at r = 1 to 1 at r =
                // 0.96875.
                alpha = std::clamp((1.0f - r) * kSize * 0.5f, 0.0f, 1.0f);  // a one-texel soft edge
            } else if (name == "ring") {
                // Alpha peaks at r = 0.8 and reaches 0 at a distance of 0.125, so the band runs
                // from 0.675 to 0.925.
                alpha = std::clamp(1.0f - std::abs(r - 0.8f) * 8.0f, 0.0f, 1.0f);
            }
            const std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
            image->rgba[i] = image->rgba[i + 1] = image->rgba[i + 2] = Byte(grey);
            image->rgba[i + 3] = Byte(alpha);
        }
    }
    return image;
}

// Call it only with names that pass IsBuiltIn, since any other would be cached as a white picture.
// The lock is held while drawing, so two threads cannot make one pattern twice with different
// revisions.
std::shared_ptr<const TextureImage> BuiltIn(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto image = MakeBuiltIn(name);
    made.emplace(std::string(name), image);
    return image;
}

}  // namespace

bool TextureLibrary::Register(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    // The sign checks come first, so a negative size is never converted to a huge unsigned one in
    // the product.
    if (name.empty() || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        Log::Error("render", "texture \"" + name + "\" of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " with " + std::to_string(rgba.size()) +
                                 " bytes is not a named picture of 4 bytes a pixel; it is not kept");
        return false;
    }
    auto image = std::make_shared<TextureImage>();
    image->width = width;
    image->height = height;
    image->rgba = std::move(rgba);
    image->revision = NextRevision();
    // Replacing an entry swaps the pointer and leaves the old image alone, so holders of the
    // earlier one keep valid pixels.
    Runtime::Current().System<RegisteredTextures>().textures[std::move(name)] = std::move(image);
    return true;
}

bool TextureLibrary::Remove(std::string_view name) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return false;
    auto& textures = rt->System<RegisteredTextures>().textures;
    auto it = textures.find(name);
    if (it == textures.end()) return false;
    // Images already handed out by Find stay alive through their shared pointers, and a built-in
    // pattern of this name becomes visible again.
    textures.erase(it);
    return true;
}

std::shared_ptr<const TextureImage> TextureLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (Runtime* rt = Runtime::CurrentOrNull()) {
        const auto& textures = rt->System<RegisteredTextures>().textures;
        if (auto it = textures.find(name); it != textures.end()) return it->second;
    }
    return IsBuiltIn(name) ? BuiltIn(name) : nullptr;
}

bool TextureLibrary::IsBuiltIn(std::string_view name) {
    return std::find(kBuiltIns.begin(), kBuiltIns.end(), name) != kBuiltIns.end();
}

}  // namespace engine
