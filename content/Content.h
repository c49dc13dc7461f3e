#pragma once

namespace engine {
class Runtime;
}

namespace content {

// Registers every scene and template of the game with the runtime.
void RegisterAll(engine::Runtime& runtime);

}  // namespace content
