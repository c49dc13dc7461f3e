#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace content {

// Shows the mark of the chosen entry of a row of choices and hides the others, so the row
// always says which is in use.
class ChoiceMarks : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> marks;
    std::function<int()> chosen;  // index into marks; anything else shows none

    void Update() override;
};

}  // namespace content
