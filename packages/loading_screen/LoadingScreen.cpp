#include "packages/loading_screen/LoadingScreen.h"

#include <memory>

#include "engine/core/Runtime.h"

namespace packages::loading_screen {
namespace {
std::shared_ptr<engine::AsyncOperation>& Current() {
    static std::shared_ptr<engine::AsyncOperation> op;
    return op;
}
}  // namespace

void LoadingScreen::LoadScene(std::string_view levelName, bool holdActivation, std::string_view) {
    Current() = engine::Runtime::Current().scenes.LoadAsync(levelName);
    Current()->SetAllowActivation(!holdActivation);
}
int LoadingScreen::Progress() { return Current() ? static_cast<int>(Current()->Progress() * 100.0f) : 0; }
bool LoadingScreen::IsLoading() { return Current() && !Current()->IsDone(); }
bool LoadingScreen::IsWaiting() { return IsLoading() && !Current()->AllowActivation(); }
void LoadingScreen::Activate() {
    if (Current()) Current()->SetAllowActivation(true);
}

}  // namespace packages::loading_screen
