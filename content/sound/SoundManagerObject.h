#pragma once

namespace engine {
class SceneObject;
}
namespace game {
class SoundManager;
}

namespace content {

// Makes `parent` the sound manager: the component on it, one child object per
// source, every clip from the generated library. Put it on a root object: the
// manager keeps its root alive across scene loads.
game::SoundManager& BuildSoundManager(engine::SceneObject& parent);

}  // namespace content
