#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// How the device reaches the internet, as phones report it.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// What the platform says of the device.
struct DeviceFacts {
    std::string model;            // the device's model name, as its maker writes it
    int systemMemoryMb = 0;       // system memory in megabytes
    NetworkReachability reachability = NetworkReachability::NotReachable;
};

// The device's model name, memory and reachability. On desktop they are read from the machine
// (its firmware's product name, its physical memory, a default route); a settings file in the
// data folder can stand in for a phone ("HUAWEI P30", a 1024 MB device, no network).
class DeviceInfo {
public:
    // The settings file's name in the data folder.
    static constexpr const char* kSettingsFile = "device.json";

    // The model name: the override, else the machine's.
    static std::string ModelName();
    // System memory in megabytes: the override, else the machine's.
    static int SystemMemoryMegabytes();
    // The override, else whether the machine has a route out.
    static NetworkReachability Reachability();

    // Takes the overrides from `path` ("model": text, "memoryMb": 1 to 1048576, "reachability":
    // "none", "carrier" or "lan"); each key left out keeps the machine's fact. A missing file
    // clears the overrides; a bad one clears them too, with one log line. True when read.
    static bool LoadSettingsFile(const std::filesystem::path& path);
    // Sets or clears the overrides directly; fields left empty keep the machine's facts.
    static void SetOverrides(std::optional<std::string> model, std::optional<int> memoryMb,
                             std::optional<NetworkReachability> reachability);
    static void ClearOverrides();

    // The machine's own facts, with no override.
    static DeviceFacts Machine();
    // Reachability from the text of /proc/net/route: a default route that is up on an interface
    // other than loopback (a mobile-broadband one counts as the carrier's).
    static NetworkReachability ReachabilityFromRoutes(const std::string& routeTable);
};

}  // namespace engine
