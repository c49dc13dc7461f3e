#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptText.h"

namespace engine {
class Runtime;
class SceneObject;
}

namespace app {

class Autopilot;
class MenuPilot;

// Plays a script of commands against a running runtime, one command a line.
class ScriptRunner {
public:
    ScriptRunner(engine::Runtime& runtime, float frameLength, std::ostream& out, std::ostream& err);
    ~ScriptRunner();

    // Writes a screenshot; set by the renderer when there is one.
    std::function<bool(const std::filesystem::path&)> screenshot;

    // 0 at the script's end or at quit; 1 at the first unmet expectation; 2 for a
    // line that cannot be run (unknown command, bad arguments) or an unreadable file.
    int RunFile(const std::filesystem::path& file);
    int Run(const std::vector<std::string>& lines, std::string_view scriptName);

private:
    enum class Outcome { Next, Quit, Unmet, Malformed };
    Outcome Execute(const std::vector<std::string>& words, std::string& message);
    Outcome Expect(const std::vector<std::string>& words, std::string& message);
    Outcome Click(const std::string& target, std::string& message);
    Outcome SetMode(const std::vector<std::string>& words, std::string& message);
    Outcome Place(const std::vector<std::string>& words, std::string& message);
    Outcome Pilot(const std::vector<std::string>& words, std::string& message);
    Outcome WaitUntil(const std::vector<std::string>& words, std::string& message);
    // The one object whose path is `path` or ends with "/" + `path`, active or not; null with a message.
    engine::SceneObject* Single(const std::string& path, std::string& message) const;
    // Runs `count` frames, the autopilot stepping before each while it is on.
    void Frames(int count);

    engine::Runtime& runtime_;
    float frameLength_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Autopilot> pilot_;  // while "autopilot on"
    std::unique_ptr<MenuPilot> menuPilot_;
};

}  // namespace app
