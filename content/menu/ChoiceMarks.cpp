/*
 * Asks for the chosen index at each update and switches only marks whose state differs; without
 * `chosen` nothing changes.
 */
#include "content/menu/ChoiceMarks.h"

#include "engine/core/SceneObject.h"

namespace content {

void ChoiceMarks::Update() {
    if (!chosen) return;
    const int index = chosen();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const bool show = static_cast<int>(i) == index;
        if (marks[i] && marks[i]->ActiveSelf() != show) marks[i]->SetActive(show);
    }
}

}  // namespace content
