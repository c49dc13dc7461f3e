#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/TextureLibrary.h"

namespace game {

// The cache file names of one promotion panel class.
struct PromoCacheNames {
    const char* descriptorFile;  // the descriptor's text
    const char* iconPrefix;      // icon i is iconPrefix + i + ".png"
};

// An icon texture loaded from the cache, or why there is none.
struct PromoTexture {
    std::shared_ptr<const engine::TextureImage> texture;
    std::string error;  // empty when the file is simply missing
};

// A picture the panel's image can show: a texture registered under `name`.
struct PromoSprite {
    std::string name;
    int width = 0;
    int height = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 40.0f;
};

// An icon file is never read past this.
inline constexpr std::size_t kIconMaxBytes = 2 * 1024 * 1024;

// The cache files of one panel class in the data folder: the class-wide operations its
// utility class offers.
template <const PromoCacheNames& Names>
class PromoCacheFiles {
public:
    // The data folder joined with the descriptor file's name; empty when the run keeps no data folder.
    static std::filesystem::path GetSettingsFilePath();
    // Whether anything stands at the descriptor file's path.
    static bool ConfigFileExists();
    // The data folder joined with the icon file name of entry `index`.
    static std::filesystem::path GetImagePath(int index);
    // The icon file at `filePath` decoded: nothing (and no error) when there is no file; an error
    // when it is not a regular file within the cap, not a PNG, too large or broken.
    static PromoTexture LoadPNG(const std::filesystem::path& filePath);
    // A copy of the texture's pixels registered as its own texture; without a texture, an error
    // line (the load's reason, or that there is none) and no sprite.
    static std::shared_ptr<PromoSprite> SpriteFromTex2d(const PromoTexture& texture);
    // SpriteFromTex2d(LoadPNG(GetImagePath(index))).
    static std::shared_ptr<PromoSprite> GetSprite(int index);
};

namespace promo_detail {
std::filesystem::path InDataFolder(const std::string& name);
bool Exists(const std::filesystem::path& path);
PromoTexture LoadIcon(const std::filesystem::path& filePath);
std::shared_ptr<PromoSprite> SpriteFrom(const PromoTexture& texture, const std::string& name);
}  // namespace promo_detail

template <const PromoCacheNames& Names>
std::filesystem::path PromoCacheFiles<Names>::GetSettingsFilePath() {
    return promo_detail::InDataFolder(Names.descriptorFile);
}

template <const PromoCacheNames& Names>
bool PromoCacheFiles<Names>::ConfigFileExists() {
    return promo_detail::Exists(GetSettingsFilePath());
}

template <const PromoCacheNames& Names>
std::filesystem::path PromoCacheFiles<Names>::GetImagePath(int index) {
    return promo_detail::InDataFolder(std::string(Names.iconPrefix) + std::to_string(index) + ".png");
}

template <const PromoCacheNames& Names>
PromoTexture PromoCacheFiles<Names>::LoadPNG(const std::filesystem::path& filePath) {
    return promo_detail::LoadIcon(filePath);
}

template <const PromoCacheNames& Names>
std::shared_ptr<PromoSprite> PromoCacheFiles<Names>::SpriteFromTex2d(const PromoTexture& texture) {
    return promo_detail::SpriteFrom(texture, std::string("promo/") + Names.iconPrefix + "sprite");
}

template <const PromoCacheNames& Names>
std::shared_ptr<PromoSprite> PromoCacheFiles<Names>::GetSprite(int index) {
    const PromoTexture texture = LoadPNG(GetImagePath(index));
    return promo_detail::SpriteFrom(texture, std::string("promo/") + Names.iconPrefix + std::to_string(index));
}

}  // namespace game
