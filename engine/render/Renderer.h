#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

struct RendererDesc {
    MaterialRef material{};  // shared with other renderers; none draws in plain white
    bool castShadows = true;
    bool receiveShadows = true;
};

// Draws the mesh of its object's MeshFilter with a material while it is enabled.
class Renderer : public Behaviour {
public:
    Renderer() : Renderer(RendererDesc{}) {}
    explicit Renderer(RendererDesc desc)
        : castShadows(desc.castShadows), receiveShadows(desc.receiveShadows), shared_(std::move(desc.material)) {}

    bool castShadows = true;
    bool receiveShadows = true;

    // The material as shared with other renderers; changing it changes them all. May be null.
    const MaterialRef& SharedMaterial() const { return shared_; }
    void SetSharedMaterial(MaterialRef material);
    // This renderer's own material: the shared one copied on first use, so that a change here
    // (a customer's colour) stays here. Never null.
    Material& OwnMaterial();
    // What the renderer draws with: the own copy when one was made, else the shared one; may be null.
    const Material* DrawnMaterial() const { return own_ ? own_.get() : shared_.get(); }

private:
    MaterialRef shared_;
    MaterialRef own_;
};

}  // namespace engine
