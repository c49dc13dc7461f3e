#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

struct RendererDesc {
    MaterialRef material{};  // shared with other renderers; none draws in plain white
    bool castShadows = true;
    bool receiveShadows = true;
    // Scenery that never moves: the renderer merges it by material into few draw calls.
    bool isStatic = false;
};

// Draws the mesh of its object's MeshFilter with a material while it is enabled.
class Renderer : public Behaviour {
public:
    Renderer() : Renderer(RendererDesc{}) {}
    explicit Renderer(RendererDesc desc);
    ~Renderer() override;

    bool castShadows = true;
    bool receiveShadows = true;
    // Never moves while static: its placement is taken when it joins a batch, and moving it
    // afterwards shows only once its batch is rebuilt (activation and mesh or material changes are seen).
    bool isStatic = false;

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
