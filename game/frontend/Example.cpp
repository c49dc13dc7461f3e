/*
 * Both methods load the same scene; the loading screen's name and the flag passed with it differ.
 */
#include "game/frontend/Example.h"

#include "packages/loading_screen/LoadingScreen.h"

namespace game {

void Example::Loadlevel() { packages::loading_screen::LoadingScreen::LoadScene(kSampleScene, false, "LoadScreen"); }

void Example::Loadlevel2() {
    packages::loading_screen::LoadingScreen::LoadScene(kSampleScene, true, "LoadScreenPressToContinue");
}

}  // namespace game
