/*
 * Keeps a renderer in the component registry for its lifetime and manages its shared material and
 * optional private copy.
 */
#include "engine/render/Renderer.h"

#include "engine/render/ComponentRegistry.h"

namespace engine {

Renderer::Renderer(RendererDesc desc)
    : castShadows(desc.castShadows),
      receiveShadows(desc.receiveShadows),
      isStatic(desc.isStatic),
      shared_(std::move(desc.material)) {
    ComponentRegistry<Renderer>::Add(*this);
}

Renderer::~Renderer() { ComponentRegistry<Renderer>::Remove(*this); }

void Renderer::SetSharedMaterial(MaterialRef material) {
    shared_ = std::move(material);
    // DrawnMaterial prefers the own copy, so keeping it would hide the new shared material.
    own_.reset();
}

Material& Renderer::OwnMaterial() {
    if (!own_) own_ = std::make_shared<Material>(shared_ ? *shared_ : Material{});
    return *own_;
}

}  // namespace engine
