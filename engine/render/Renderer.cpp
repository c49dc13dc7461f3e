#include "engine/render/Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(MaterialRef material) {
    shared_ = std::move(material);
    own_.reset();
}

Material& Renderer::OwnMaterial() {
    if (!own_) own_ = std::make_shared<Material>(shared_ ? *shared_ : Material{});
    return *own_;
}

}  // namespace engine
