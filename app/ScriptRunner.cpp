#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/TreeDump.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GameConstants.h"

namespace app {
namespace {

bool ParseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool Compare(double found, const std::string& op, double wanted) {
    if (op == "==") return found == wanted;
    if (op == "!=") return found != wanted;
    if (op == "<") return found < wanted;
    if (op == "<=") return found <= wanted;
    if (op == ">") return found > wanted;
    return found >= wanted;
}

bool CompareText(const std::string& found, const std::string& op, const std::string& wanted) {
    if (op == "==") return found == wanted;
    if (op == "!=") return found != wanted;
    if (op == "<") return found < wanted;
    if (op == "<=") return found <= wanted;
    if (op == ">") return found > wanted;
    return found >= wanted;
}

bool IsOperator(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

}  // namespace

std::optional<std::vector<std::string>> SplitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

ScriptRunner::ScriptRunner(engine::Runtime& runtime, float frameLength, std::ostream& out, std::ostream& err)
    : runtime_(runtime), frameLength_(frameLength), out_(out), err_(err) {}

int ScriptRunner::RunFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        err_ << "pedicab: cannot read the script " << file << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return Run(lines, file.string());
}

int ScriptRunner::Run(const std::vector<std::string>& lines, std::string_view scriptName) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string where = std::string(scriptName) + ":" + std::to_string(n + 1) + ": ";
        std::optional<std::vector<std::string>> words = SplitScriptLine(lines[n]);
        if (!words) {
            err_ << where << "unclosed quote in: " << lines[n] << "\n";
            return 2;
        }
        if (words->empty()) continue;
        std::string message;
        switch (Execute(*words, message)) {
            case Outcome::Next:
                // Asked to end meanwhile (a signal, the window closed): the rest is not played.
                if (runtime_.QuitRequested()) return 0;
                break;
            case Outcome::Quit: return 0;
            case Outcome::Unmet:
                err_ << where << lines[n] << ": " << message << "\n";
                return 1;
            case Outcome::Malformed:
                err_ << where << message << "\n";
                return 2;
        }
    }
    return 0;
}

void ScriptRunner::Frames(int count) {
    for (int i = 0; i < count && !runtime_.QuitRequested(); ++i) runtime_.Frame(frameLength_);
}

ScriptRunner::Outcome ScriptRunner::Execute(const std::vector<std::string>& w, std::string& message) {
    const std::string& command = w[0];
    auto malformed = [&](std::string usage) {
        message = "usage: " + std::move(usage);
        return Outcome::Malformed;
    };
    if (command == "wait") {
        double seconds = 0;
        if (w.size() != 2 || !ParseDouble(w[1], seconds) || seconds < 0) return malformed("wait SECONDS");
        Frames(static_cast<int>(std::lround(seconds / frameLength_)));
        return runtime_.QuitRequested() ? Outcome::Quit : Outcome::Next;
    }
    if (command == "frames") {
        int n = 0;
        if (w.size() != 2 || !ParseInt(w[1], n) || n < 0) return malformed("frames N");
        Frames(n);
        return runtime_.QuitRequested() ? Outcome::Quit : Outcome::Next;
    }
    if (command == "click") {
        if (w.size() != 2) return malformed("click PATH-OR-LABEL");
        return Click(w[1], message);
    }
    if (command == "key") {
        if (w.size() != 3 || (w[1] != "down" && w[1] != "up" && w[1] != "tap")) return malformed("key down|up|tap NAME");
        if (w[1] != "up") runtime_.input.PressKey(w[2]);
        if (w[1] != "down") runtime_.input.ReleaseKey(w[2]);
        return Outcome::Next;
    }
    if (command == "axis") {
        double v = 0;
        if (w.size() != 3 || !ParseDouble(w[2], v)) return malformed("axis NAME VALUE");
        runtime_.input.SetVirtualAxis(w[1], static_cast<float>(v));
        return Outcome::Next;
    }
    if (command == "pointer") {
        double x = 0, y = 0;
        if (w.size() != 4 || !ParseDouble(w[2], x) || !ParseDouble(w[3], y) ||
            (w[1] != "down" && w[1] != "drag" && w[1] != "up"))
            return malformed("pointer down|drag|up X Y");
        const engine::Vec2 p(static_cast<float>(x), static_cast<float>(y));
        if (w[1] == "down") runtime_.input.PointerDown(0, p);
        else if (w[1] == "drag") runtime_.input.PointerMove(0, p);
        else runtime_.input.PointerUp(0, p);
        return Outcome::Next;
    }
    if (command == "expect") return Expect(w, message);
    if (command == "set" && w.size() >= 2 && w[1] == "mode") return SetMode(w, message);
    if (command == "set") {
        if (w.size() != 5 || w[1] != "pref") return malformed("set pref KEY int|float|text VALUE");
        engine::PreferenceStore& prefs = runtime_.Prefs();
        if (w[3] == "int") {
            int v = 0;
            if (!ParseInt(w[4], v)) return malformed("set pref KEY int WHOLE-NUMBER");
            prefs.SetInt(w[2], v);
        } else if (w[3] == "float") {
            double v = 0;
            if (!ParseDouble(w[4], v)) return malformed("set pref KEY float NUMBER");
            prefs.SetFloat(w[2], static_cast<float>(v));
        } else if (w[3] == "text") {
            prefs.SetString(w[2], w[4]);
        } else {
            return malformed("set pref KEY int|float|text VALUE");
        }
        return Outcome::Next;
    }
    if (command == "load") {
        if (w.size() != 2) return malformed("load NAME");
        if (!runtime_.scenes.FindDesc(w[1])) {
            message = "unknown scene " + Quote(w[1]);
            return Outcome::Malformed;
        }
        runtime_.scenes.Load(w[1]);
        Frames(1);
        return Outcome::Next;
    }
    if (command == "screenshot") {
        if (w.size() != 2) return malformed("screenshot FILE");
        if (!screenshot) {
            out_ << "screenshot " << w[1] << ": no renderer in this run, no file written\n";
        } else if (!screenshot(w[1])) {
            message = "could not write the screenshot " + Quote(w[1]);
            return Outcome::Unmet;
        }
        return Outcome::Next;
    }
    if (command == "dump") {
        if (w.size() != 2 || (w[1] != "tree" && w[1] != "prefs")) return malformed("dump tree|prefs");
        if (w[1] == "tree") DumpTree(runtime_, out_);
        else DumpPrefs(runtime_.Prefs(), out_);
        return Outcome::Next;
    }
    if (command == "quit") {
        runtime_.RequestQuit();
        return Outcome::Quit;
    }
    message = "unknown command " + Quote(command);
    return Outcome::Malformed;
}

ScriptRunner::Outcome ScriptRunner::SetMode(const std::vector<std::string>& w, std::string& message) {
    // What the menu's ride buttons record before the ride loads.
    const char* usage = "usage: set mode free|career|mission N|test N";
    engine::PreferenceStore& prefs = runtime_.Prefs();
    if (w.size() == 3 && (w[2] == "free" || w[2] == "career")) {
        const bool career = w[2] == "career";
        game::GameConstants::currentMode = career ? 3 : 1;
        prefs.SetInt("Mode", career ? 1 : 0);
        return Outcome::Next;
    }
    int level = 0;
    if (w.size() == 4 && (w[2] == "mission" || w[2] == "test") && ParseInt(w[3], level)) {
        const bool mission = w[2] == "mission";
        game::GameConstants::currentMode = mission ? 4 : 2;
        prefs.SetInt(mission ? "SelectedMission" : "SelectedDrivingTest", level);
        return Outcome::Next;
    }
    message = usage;
    return Outcome::Malformed;
}

ScriptRunner::Outcome ScriptRunner::Expect(const std::vector<std::string>& w, std::string& message) {
    auto malformed = [&](std::string usage) {
        message = "usage: " + std::move(usage);
        return Outcome::Malformed;
    };
    if (w.size() < 3) return malformed("expect active|inactive|text|pref|log|scene ...");
    const std::string& what = w[1];
    auto single = [&](const std::string& path, engine::SceneObject*& found) {
        std::vector<engine::SceneObject*> matches = runtime_.FindByPath(path, true);
        if (matches.size() == 1) {
            found = matches.front();
            return true;
        }
        message = matches.empty() ? "no object " + Quote(path)
                                  : std::to_string(matches.size()) + " objects match " + Quote(path);
        return false;
    };
    if (what == "active" || what == "inactive") {
        if (w.size() != 3) return malformed("expect " + what + " PATH");
        engine::SceneObject* o = nullptr;
        if (!single(w[2], o)) return Outcome::Unmet;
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
        if (!text) {
            message = "no text on " + Quote(o->Path());
            return Outcome::Unmet;
        }
        if (text->text == w[3]) return Outcome::Next;
        message = "found " + Quote(text->text);
        return Outcome::Unmet;
    }
    if (what == "pref") {
        if (w.size() != 4 && w.size() != 5) return malformed("expect pref KEY [==|!=|<|<=|>|>=] VALUE");
        const std::string& key = w[2];
        const std::string op = w.size() == 5 ? w[3] : "==";
        const std::string& wanted = w.back();
        if (!IsOperator(op)) return malformed("expect pref KEY [==|!=|<|<=|>|>=] VALUE");
        engine::PreferenceStore& prefs = runtime_.Prefs();
        auto type = prefs.TypeOf(key);
        if (!type) {
            message = Quote(key) + " is not stored";
            return Outcome::Unmet;
        }
        const std::string found = prefs.ValueText(key);
        bool ok = false;
        if (*type == engine::PreferenceStore::Type::Text) {
            ok = CompareText(prefs.GetString(key), op, wanted);
        } else {
            double target = 0;
            if (!ParseDouble(wanted, target)) return malformed("expect pref KEY OP NUMBER (the key holds a number)");
            const double value = *type == engine::PreferenceStore::Type::Int ? prefs.GetInt(key)
                                                                             : static_cast<double>(prefs.GetFloat(key));
            // Floats are stored with 32 bits; compare against the 32-bit value of the expectation.
            const double expected = *type == engine::PreferenceStore::Type::Float
                                        ? static_cast<double>(static_cast<float>(target))
                                        : target;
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
        for (const engine::Scene* s : runtime_.scenes.Loaded())
            if (!s->IsPersistent()) loaded += (loaded.empty() ? "" : ", ") + Quote(s->Name());
        message = "loaded: " + (loaded.empty() ? std::string("none") : loaded);
        return Outcome::Unmet;
    }
    return malformed("expect active|inactive|text|pref|log|scene ...");
}

ScriptRunner::Outcome ScriptRunner::Click(const std::string& target, std::string& message) {
    engine::UiSystem& ui = runtime_.System<engine::UiSystem>();
    std::vector<engine::Button*> matches;
    for (engine::Button* b : runtime_.FindObjectsOfType<engine::Button>()) {
        if (!ui.EffectivelyInteractable(*b)) continue;
        const std::string path = b->Object().Path();
        const bool pathMatch = path == target || (path.size() > target.size() &&
                                                  path.compare(path.size() - target.size(), target.size(), target) == 0 &&
                                                  path[path.size() - target.size() - 1] == '/');
        if (pathMatch || b->Label() == target) matches.push_back(b);
    }
    if (matches.size() != 1) {
        message = matches.empty() ? "no active, interactable button " + Quote(target)
                                  : std::to_string(matches.size()) + " buttons match " + Quote(target);
        return Outcome::Unmet;
    }
    ui.Click(*matches.front());
    return Outcome::Next;
}

}  // namespace app
