#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// One achievement of the panel, as the scene sets it.
struct Achievements {
    engine::Ref<engine::SceneObject> claimButton;   // shown while it is earned and not claimed
    engine::Ref<engine::SceneObject> claimedImage;  // shown once claimed
    int reward = 0;                                 // coins paid on claim
};

// The achievements panel: a claim button for every earned achievement, a notification while
// there is one, and the reward paid once on claim. Achievement N is earned by others storing
// "Achievement" + N + "Available" = 1; claiming stores "Achievement" + N + "Claimed" = 1.
class AchievementsManager : public engine::Behaviour {
public:
    std::vector<Achievements> achievements;  // index = achievement number
    engine::Ref<engine::SceneObject> notification;
    bool canNotify = false;

    // Pays achievement i's reward and marks it claimed (bound to its claim button).
    void ClaimAchievement(int i);
    // Shows every entry as not earned, claimable or claimed from the stored keys, and the
    // notification while one is claimable. Runs each time the panel is shown; the menu also
    // runs it as it starts, so that the notification is right before the panel is first opened.
    void RefreshAchievements();

    static std::string AvailableKey(int i);
    static std::string ClaimedKey(int i);

protected:
    void OnEnable() override;
};

}  // namespace game
