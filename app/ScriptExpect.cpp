/*
 * Carries out the script's expect command, which checks the state of the running game. The second
 * word picks the check, and each check tests its own word count and numbers before it looks at the
 * runtime. The result is Next when the expectation holds, Unmet with what was found instead, or
 * Malformed with a usage line when the command itself is wrong. Objects are looked up through
 * Single, while numbers and operators go through the helpers shared in ScriptParsing.h.
 */
#include "app/ScriptRunner.h"

#include "app/ScriptParsing.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "packages/analytics/Analytics.h"

namespace app {

using namespace script;

namespace {
// Shown when the command is too short or its check is unknown; a new branch in Expect needs its
// word added here.
constexpr const char* kExpectations =
    "expect active|inactive|text|pref|absent pref|log|scene|count|position|interactable|disabled|timescale|"
    "analytics|fill ...";
}  // namespace

ScriptRunner::Outcome ScriptRunner::Expect(const std::vector<std::string>& w, std::string& message) {
    // Sets the message and gives the outcome in one step, so a branch can return straight from a
    // failed test of its words.
    auto malformed = [&](std::string usage) {
        message = "usage: " + std::move(usage);
        return Outcome::Malformed;
    };
    // Even the shortest checks have three words, so w[1] and w[2] can be read freely below.
    if (w.size() < 3) return malformed(kExpectations);
    const std::string& what = w[1];
    // Single gets the message to fill in, so callers return Unmet without writing one of their
    // own.
    auto single = [&](const std::string& path, engine::SceneObject*& found) {
        found = Single(path, message);
        return found != nullptr;
    };
    if (what == "active" || what == "inactive") {
        if (w.size() != 3) return malformed("expect " + what + " PATH");
        engine::SceneObject* o = nullptr;
        if (!single(w[2], o)) return Outcome::Unmet;
        // One comparison serves both words: for "inactive", wanted is false and an inactive object
        // also gives false, so they match.
        const bool wanted = what == "active";
        if (o->ActiveInHierarchy() == wanted) return Outcome::Next;
        message = "found " + std::string(o->ActiveInHierarchy() ? "active" : "inactive");
        return Outcome::Unmet;
    }
    if (what == "text") {
        if (w.size() != 4) return malformed("expect text PATH \"TEXT\"");
        engine::SceneObject* o = nullptr;
        if (!single(w[2], o)) return Outcome::Unmet;
        const engine::Text* text = o->GetComponent<engine::Text>();
        // An object without a text component is Unmet, not Malformed: the command is well formed,
        // but the object does not fit it.
        if (!text) {
            message = "no text on " + Quote(o->Path());
            return Outcome::Unmet;
        }
        // The whole text must match exactly, including case and spaces.
        if (text->text == w[3]) return Outcome::Next;
        message = "found " + Quote(text->text);
        return Outcome::Unmet;
    }
    if (what == "pref") {
        if (w.size() != 4 && w.size() != 5) return malformed("expect pref KEY [==|!=|<|<=|>|>=] VALUE");
        const std::string& key = w[2];
        // The operator may be left out: "expect pref Coins 500" has four words and tests for
        // equality, while "expect pref Coins >= 500" has five and takes w[3]. The value is the
        // last word in both forms.
        const std::string op = w.size() == 5 ? w[3] : "==";
        const std::string& wanted = w.back();
        // Compare and CompareText treat whatever they don't know as ">=", so a mistyped operator
        // has to be stopped here.
        if (!IsOperator(op)) return malformed("expect pref KEY [==|!=|<|<=|>|>=] VALUE");
        engine::PreferenceStore& prefs = runtime_.Prefs();
        auto type = prefs.TypeOf(key);
        // A key that is not stored is Unmet for every operator, even "!=". Use "expect absent pref
        // KEY" to test for that.
        if (!type) {
            message = Quote(key) + " is not stored";
            return Outcome::Unmet;
        }
        const std::string found = prefs.ValueText(key);
        bool ok = false;
        if (*type == engine::PreferenceStore::Type::Text) {
            // Text is ordered character by character, so a stored "10" counts as less than "9".
            ok = CompareText(prefs.GetString(key), op, wanted);
        } else {
            double target = 0;
            // The stored type decides how the value is read, so the same command can be good for a
            // text key and malformed for a number key.
            if (!ParseDouble(wanted, target)) return malformed("expect pref KEY OP NUMBER (the key holds a number)");
            const double value = *type == engine::PreferenceStore::Type::Int ? prefs.GetInt(key)
                                                                             : static_cast<double>(prefs.GetFloat(key));
            // Floats are stored with 32 bits; compare against the 32-bit value of the expectation.
            const double expected = *type == engine::PreferenceStore::Type::Float
                                        ? static_cast<double>(static_cast<float>(target))
                                        : target;
            // A float stored as 0.1 reads back as about 0.1000000015; rounding the expected value
            // the same way lets "==" hold. For an int key the target keeps its fraction, so 5 is
            // less than 5.5.
            ok = Compare(value, op, expected);
        }
        if (ok) return Outcome::Next;
        message = "found " + found;
        return Outcome::Unmet;
    }
    if (what == "log") {
        if (w.size() != 3) return malformed("expect log \"TEXT\"");
        if (engine::Log::Contains(w[2])) return Outcome::Next;
        message = "no log line contains " + Quote(w[2]);
        return Outcome::Unmet;
    }
    if (what == "scene") {
        if (w.size() != 3) return malformed("expect scene NAME");
        if (runtime_.scenes.IsLoaded(w[2])) return Outcome::Next;
        std::string loaded;
        // Persistent scenes are left out of the message only; the check above does not filter
        // them.
        for (const engine::Scene* s : runtime_.scenes.Loaded())
            if (!s->IsPersistent()) loaded += (loaded.empty() ? "" : ", ") + Quote(s->Name());
        message = "loaded: " + (loaded.empty() ? std::string("none") : loaded);
        return Outcome::Unmet;
    }
    if (what == "absent") {
        if (w.size() != 4 || w[2] != "pref") return malformed("expect absent pref KEY");
        if (!runtime_.Prefs().HasKey(w[3])) return Outcome::Next;
        message = Quote(w[3]) + " is stored: " + runtime_.Prefs().ValueText(w[3]);
        return Outcome::Unmet;
    }
    if (what == "count") {
        int wanted = 0;
        // Negative counts are refused because the cast to size_t below would turn them into huge
        // numbers.
        if (w.size() != 4 || !ParseInt(w[3], wanted) || wanted < 0) return malformed("expect count TAG|PATH N");
        // A tag some object carries counts its active objects; else the active objects at the path.
        std::size_t found = runtime_.FindAllWithTag(w[2]).size();
        // With no tagged object found, the word is taken as a path. Expecting 0 of a tag therefore
        // passes only if the path search finds nothing either.
        const bool byTag = found > 0;
        if (!byTag) found = runtime_.FindByPath(w[2], false).size();
        if (found == static_cast<std::size_t>(wanted)) return Outcome::Next;
        message = "found " + std::to_string(found) + (byTag ? " tagged " : " at ") + Quote(w[2]);
        return Outcome::Unmet;
    }
    if (what == "position") {
        double x = 0, y = 0, z = 0, tolerance = 0.05;
        // The word count is tested first, so the later words are read only when they exist. A
        // negative tolerance is refused since no distance could meet it.
        if ((w.size() != 6 && w.size() != 7) || !ParseDouble(w[3], x) || !ParseDouble(w[4], y) || !ParseDouble(w[5], z) ||
            (w.size() == 7 && (!ParseDouble(w[6], tolerance) || tolerance < 0.0)))
            return malformed("expect position PATH X Y Z [TOLERANCE-METRES]");
        engine::SceneObject* o = Single(w[2], message);
        if (!o) return Outcome::Unmet;
        const engine::Vec3 at = o->transform.Position();
        const double off = glm::distance(glm::dvec3(at), glm::dvec3(x, y, z));
        // The tolerance is a straight-line distance, not a limit per axis. With the default 0.05,
        // an object at (1.03, 0, 2) is 0.03 from (1, 0, 2) and passes.
        if (off <= tolerance) return Outcome::Next;
        message = "found (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + "), " +
                  std::to_string(off) + " m away";
        return Outcome::Unmet;
    }
    if (what == "interactable" || what == "disabled") {
        if (w.size() != 3) return malformed("expect " + what + " PATH");
        engine::SceneObject* o = Single(w[2], message);
        if (!o) return Outcome::Unmet;
        const auto* button = o->GetComponent<engine::Button>();
        if (!button) {
            message = "no button on " + Quote(o->Path());
            return Outcome::Unmet;
        }
        const bool can = engine::UiSystem::EffectivelyInteractable(*button);
        // For "disabled" the right side is false, so the check passes when the button cannot be
        // used.
        if (can == (what == "interactable")) return Outcome::Next;
        message = "found " + std::string(can ? "interactable" : "disabled");
        return Outcome::Unmet;
    }
    if (what == "timescale") {
        double wanted = 0;
        if (w.size() != 3 || !ParseDouble(w[2], wanted)) return malformed("expect timescale VALUE");
        const double scale = runtime_.clock.timeScale;
        // The small margin absorbs rounding: 0.1 held in 32 bits is off by about 0.0000000015.
        if (std::abs(scale - wanted) <= 1e-6) return Outcome::Next;
        message = "found " + std::to_string(scale);
        return Outcome::Unmet;
    }
    if (what == "analytics") {
        if (w.size() != 3) return malformed("expect analytics \"TEXT\"");
        // One line that contains the text anywhere is enough; case matters.
        for (const std::string& line : packages::analytics::Analytics::Current().Lines())
            if (line.find(w[2]) != std::string::npos) return Outcome::Next;
        message = "no analytics event contains " + Quote(w[2]);
        return Outcome::Unmet;
    }
    if (what == "fill") {
        double wanted = 0, tolerance = 0.01;
        if ((w.size() != 4 && w.size() != 5) || !ParseDouble(w[3], wanted) ||
            (w.size() == 5 && (!ParseDouble(w[4], tolerance) || tolerance < 0.0)))
            return malformed("expect fill PATH VALUE [TOLERANCE]");
        engine::SceneObject* o = Single(w[2], message);
        if (!o) return Outcome::Unmet;
        const auto* image = o->GetComponent<engine::Image>();
        if (!image) {
            message = "no image on " + Quote(o->Path());
            return Outcome::Unmet;
        }
        // With the default tolerance, a wanted 0.5 accepts a fill of 0.495 but not 0.48.
        if (std::abs(image->FillAmount() - wanted) <= tolerance) return Outcome::Next;
        message = "found " + std::to_string(image->FillAmount());
        return Outcome::Unmet;
    }
    // Reached when the second word names none of the checks above.
    return malformed(kExpectations);
}

}  // namespace app
