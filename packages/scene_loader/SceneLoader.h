#pragma once

#include <string_view>

namespace packages::scene_loader {

// Interim interface; the package's own branch replaces this file.
class SceneLoader {
public:
    static void LoadScene(std::string_view sceneName);
    static bool IsLoading();
    static float Progress();
};

}  // namespace packages::scene_loader
