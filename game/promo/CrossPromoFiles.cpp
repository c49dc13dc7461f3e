/*
 * Finds, reads and decodes cached promotion files, and registers icons as named textures for the
 * panel's image. The stages hand on empty values instead of throwing: no data folder gives an
 * empty path, which gives no texture, which gives no sprite.
 */
#include "game/promo/CrossPromoFiles.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/StoredFile.h"
#include "engine/render/PngImage.h"

namespace game::promo_detail {

// Callers must test for the empty path; joining the bare name instead would point into the working
// directory.
std::filesystem::path InDataFolder(const std::string& name) {
    const engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    if (runtime == nullptr || !runtime->DataFolder()) return {};
    return *runtime->DataFolder() / name;
}

bool Exists(const std::filesystem::path& path) { return !path.empty() && engine::StoredFile::Exists(path); }

PromoTexture LoadIcon(const std::filesystem::path& filePath) {
    if (filePath.empty()) return {};
    const engine::StoredFileRead read = engine::StoredFile::Read(filePath, kIconMaxBytes);
    // An absent file leaves the error empty, which SpriteFrom later replaces with its own general
    // line.
    if (read.missing) return {};
    const std::string name = filePath.filename().string();
    if (!read.Ok()) return {nullptr, "the icon " + name + " was refused: " + read.error};
    engine::PngDecode decoded = engine::DecodePng(read.bytes, {.maxWidth = 1024, .maxHeight = 1024, .maxBytes = kIconMaxBytes});
    if (!decoded.image) return {nullptr, "the icon " + name + " was refused: " + decoded.error};
    return {std::make_shared<const engine::TextureImage>(std::move(*decoded.image)), {}};
}

std::shared_ptr<PromoSprite> SpriteFrom(const PromoTexture& texture, const std::string& name) {
    if (!texture.texture) {
        engine::Log::Error("promo", texture.error.empty() ? "no texture to make a sprite of" : texture.error);
        return nullptr;
    }
    const engine::TextureImage& image = *texture.texture;
    // The sprite carries only a name and a size, while the pixels are handed to the library under
    // that name, so registration has to succeed before a sprite is given out.
    if (!engine::TextureLibrary::Register(name, image.width, image.height, image.rgba)) {
        engine::Log::Error("promo", "the icon could not be made a texture");
        return nullptr;
    }
    auto sprite = std::make_shared<PromoSprite>();
    sprite->name = name;
    sprite->width = image.width;
    sprite->height = image.height;
    return sprite;
}

}  // namespace game::promo_detail
