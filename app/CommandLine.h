#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/MenuPilot.h"
#include "engine/platform/Screen.h"

namespace app {

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool dumpTree = false;
    bool demo = false;
    bool autopilot = false;          // career rides driven through the player's controls
    std::optional<int> deliveries;  // the autopilot stops after this many
    std::optional<PilotMode> mode;  // the autopilot's way through the menus
    std::optional<int> frames;
    float frameLength = 1.0f / 60.0f;  // seconds
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;  // written at the end of the run
    int windowWidth = 1280;   // screen coordinates, also the offscreen screenshot's size
    int windowHeight = 720;
    std::optional<engine::ScreenInsets> safeArea;  // window pixels a simulated notch takes from each edge
    std::optional<std::filesystem::path> vehicleInfo;  // print this vehicle record and end
    std::optional<std::filesystem::path> replay;  // play this input recording first
    std::optional<std::filesystem::path> record;  // record the run's input into this file
};

struct ParsedCommandLine {
    CommandLineOptions options;
    std::string error;  // empty when the arguments were good
    bool Ok() const { return error.empty(); }
};

// Reads the arguments after the program name; an unknown flag or bad value gives one error line.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();

}  // namespace app
