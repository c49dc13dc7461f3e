/*
 * Tests a host by running a probe as a routine spread over frames. OnCreate loads the host and
 * port into statics that all components share, and both public methods then start Probe, which
 * reports through the callback.
 */
#include "game/ads/CheckInternetPing_Quillmoor.h"

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsFile.h"

namespace game {

namespace {
constexpr const char* kDefaultHost = "8.8.8.8";
constexpr int kDefaultPort = 53;
}  // namespace

bool CheckInternetPing_Quillmoor::LoadSettingsFile(const std::string& path) {
    engine::SettingsFile file = engine::SettingsFile::Read(path);
    const std::string host = file.Text("host", kDefaultHost, 15);
    const int port = file.Int("port", kDefaultPort, 1, 65535);
    // Only an address is probed: a name would go to the resolver, which may block.
    if (!engine::NetworkProbe::IsAddress(host)) file.Reject("host", "is not a dotted IPv4 address");
    const bool good = file.Report("CheckInternetPing_Quillmoor");
    // Host and port stand or fall together: when the report is not good, both return to their
    // defaults.
    probeHost = good ? host : kDefaultHost;
    probePort = good ? port : kDefaultPort;
    return good;
}

void CheckInternetPing_Quillmoor::OnCreate() {
    Object().DontDestroyOnLoad();
    // A later component leaves the instance alone but still reads the settings again.
    if (!instance) instance = this;
    LoadSettingsFile(
        (engine::DataFolder::Resolve(engine::Runtime::Current().DataFolder()) / kSettingsFile).string());
}

void CheckInternetPing_Quillmoor::CheckInternetConnection(Callback action) {
    if (busy) return;
    busy = true;
    StartRoutine(Probe(probeHost, std::move(action)));
}

void CheckInternetPing_Quillmoor::CheckPing(const std::string& ip, Callback action) {
    StartRoutine(Probe(ip, std::move(action)));
}

// The address is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine CheckInternetPing_Quillmoor::Probe(std::string ip, Callback action) {
    const std::unique_ptr<engine::Ping> ping = engine::NetworkProbe::Start(ip, probePort);
    while (!ping->IsDone() && tempTime < timeOut) {
        tempTime += engine::Time::DeltaTime();
        co_await engine::WaitEndOfFrame();
    }
    // A probe that failed has no reply time, and no reply is no connection.
    const int replied = ping->Time();
    // A reply after 119 ms counts as reachable and one after 120 ms does not; a negative time is a
    // failed probe.
    const bool reachable = timeOut > tempTime && replied >= 0 && replied < kSlowReplyMilliseconds;
    // The state is cleared before the callback runs, so the callback may itself start the next
    // check.
    busy = false;
    tempTime = 0.0f;
    if (action) action(reachable, *ping);
}

}  // namespace game
