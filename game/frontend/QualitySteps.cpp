/*
 * Applies the quality choice saved by an earlier run, translating the stored index into a platform
 * level through the step table. A stored 1, for example, sets level 2 and logs "Good".
 */
#include "game/frontend/QualitySteps.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"

namespace game {

void ApplyStoredQuality() {
    engine::PreferenceStore& prefs = engine::Prefs();
    // A player who never chose keeps the platform's own level.
    if (!prefs.HasKey("QualityLevel")) return;
    // The default 0 is not reached for a missing key, thanks to the check above; without it, a
    // player with nothing stored would be put at level 0.
    const int index = prefs.GetInt("QualityLevel", 0);
    if (!IsQualityIndex(index)) {
        engine::Log::Error("settings", "the stored quality " + std::to_string(index) + " is not 0 to " +
                                           std::to_string(kLastQualityIndex) + "; the quality stays at level " +
                                           std::to_string(engine::Quality::Level()));
        return;
    }
    const QualityStep& step = kQualitySteps[static_cast<std::size_t>(index)];
    engine::Quality::SetLevel(step.platformLevel);
    engine::Log::Info("settings", std::string("the stored quality \"") + step.word + "\" draws at level " +
                                      std::to_string(step.platformLevel));
}

}  // namespace game
