#include "game/frontend/AutoText.h"

#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

namespace game {

namespace {

constexpr std::string_view kName = "AutoText";
constexpr float kLetterSeconds = 0.05f;

// Where the first `letters` letters of UTF-8 `text` end, so that a letter is never cut in two.
std::size_t PrefixBytes(const std::string& text, std::size_t letters) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < letters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::size_t Letters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void AutoText::OnEnable() {
    auto* text = Object().GetComponent<engine::Text>();
    if (!menu::Present(text != nullptr, kName, "its Text")) return;
    objectiveText = text->text;
    StopAllRoutines();
    StartRoutine(TypeOut());
}

void AutoText::OnDisable() {
    // Hidden halfway, the object's text holds only the letters typed so far; the next showing
    // takes its text as the one to type, so the whole text goes back first.
    if (!typing_) return;
    typing_ = false;
    if (auto* text = Object().GetComponent<engine::Text>()) text->text = objectiveText;
}

engine::Routine AutoText::TypeOut() {
    const engine::Ref<engine::Text> text(Object().GetComponent<engine::Text>());
    typing_ = true;
    if (activeOkBtn) menu::SetShown(okButton, false, kName, "okButton");
    const std::size_t letters = Letters(objectiveText);
    for (std::size_t n = 0; n <= letters; ++n) {
        currentTxt = objectiveText.substr(0, PrefixBytes(objectiveText, n));
        if (text) text->text = currentTxt;
        co_await engine::WaitSeconds{kLetterSeconds};
    }
    typing_ = false;
    menu::SetShown(okButton, true, kName, "okButton");
}

}  // namespace game
