#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace game {

// Creates one copy of `Object` at its first frame, in its place, under its parent.
class Instiateobject : public engine::Behaviour {
public:
    engine::Template Object;

    void Start() override;
};

}  // namespace game
