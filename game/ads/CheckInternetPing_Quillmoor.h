#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/NetworkProbe.h"

namespace game {

// The advertising kit's connectivity probe: it probes a host and reports whether it answered
// within the time-out and faster than 120 ms. It lives for the whole run once made.
class CheckInternetPing_Quillmoor : public engine::Behaviour {
public:
    // Receives (reachable, the finished probe).
    using Callback = std::function<void(bool reachable, const engine::Ping& ping)>;

    // The first probe component made.
    inline static engine::Ref<CheckInternetPing_Quillmoor> instance;

    // Settings of the build, read from the data folder's settings file when the probe is made:
    // a public DNS resolver's address and its TCP port.
    inline static std::string probeHost = "8.8.8.8";
    inline static int probePort = 53;
    static constexpr const char* kSettingsFile = "probe.json";
    // A reply at least this slow counts as no connection.
    static constexpr int kSlowReplyMilliseconds = 120;

    float timeOut = 1.0f;   // seconds
    float tempTime = 0.0f;  // seconds waited by the running probes, which share it
    bool busy = false;      // a probe started by CheckInternetConnection runs

    // Probes the build's host; ignored while an earlier one of these runs (its callback never comes).
    void CheckInternetConnection(Callback action);
    // Probes `ip` on the build's port, whatever else runs.
    void CheckPing(const std::string& ip, Callback action);

    // Reads the probe host and port from `path` ("host": a dotted IPv4 address, "port": 1 to
    // 65535); a missing or bad file writes one log line and sets the defaults.
    static bool LoadSettingsFile(const std::string& path);

protected:
    // Kept across scene loads; the first one becomes the instance; the settings are read.
    void OnCreate() override;

private:
    engine::Routine Probe(std::string ip, Callback action);
};

}  // namespace game
