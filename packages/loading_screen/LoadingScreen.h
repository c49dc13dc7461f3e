#pragma once

#include <string_view>

#include "engine/ui/UiEvent.h"

namespace packages::loading_screen {

// Interim interface; the package's own branch replaces this file.
class LoadingScreen {
public:
    static void LoadScene(std::string_view levelName, bool holdActivation, std::string_view loadingSceneName);
    static int Progress();
    static bool IsLoading();
    static bool IsWaiting();
    static void Activate();
    inline static engine::UiEvent<> onLevelWaiting;
};

}  // namespace packages::loading_screen
