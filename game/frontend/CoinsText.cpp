#include "game/frontend/CoinsText.h"

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

namespace game {

namespace {
constexpr float kStepSeconds = 0.01f;
constexpr int kStep = 200;
}  // namespace

const char* CoinsText::KeyOf(Currency currency) {
    switch (currency) {
        case Currency::XP: return "Total_XP";
        case Currency::Balance: return "Coins";
        case Currency::Coins: break;
    }
    return "Total_Coins";
}

void CoinsText::OnEnable() {
    temp = engine::Prefs().GetInt(KeyOf(current), 0);
    auto* text = Object().GetComponent<engine::Text>();
    if (!menu::Present(text != nullptr, "CoinsText", "its Text")) return;
    text->text.clear();
    StopAllRoutines();
    StartRoutine(CountUp());
}

engine::Routine CoinsText::CountUp() {
    const engine::Ref<engine::Text> text(Object().GetComponent<engine::Text>());
    // Wide enough that the last step past a balance near the int limit cannot overflow.
    std::int64_t value = 0;
    while (value < temp) {
        co_await engine::WaitSeconds(kStepSeconds);
        if (!text) co_return;
        text->text = std::to_string(value);
        value += kStep;
    }
    // The last step shown stays up for a step of its own before the value replaces it.
    if (temp > 0) co_await engine::WaitSeconds(kStepSeconds);
    if (text) text->text = std::to_string(temp);
}

}  // namespace game
