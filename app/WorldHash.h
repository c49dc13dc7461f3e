#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

// FNV-1a over every object's name, active flag and world pose, in scene order: two runs that
// ended in the same world print the same value.
std::uint64_t HashWorld(const engine::Runtime& runtime);

// The hash as 16 hexadecimal digits.
std::string WorldHashText(const engine::Runtime& runtime);

}  // namespace app
