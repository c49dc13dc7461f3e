/*
 * Checks that an internet check starts a probe, waits for it over several frames and reports once
 * through a callback. Answer installs scripted probes in place of the network, so a test picks how
 * many polls and milliseconds an answer takes, runs frames or seconds, and then reads reports and
 * asked. Host, port and instance are statics, so the fixture puts them back. One test uses the
 * real probe on a local socket.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/ads/CheckInternetPing_Quillmoor.h"
#include "tests/game/ads/AdServicesFixture.h"

namespace {

using engine::NetworkProbe;
using engine::Ping;
using game::CheckInternetPing_Quillmoor;

// A probe that answers after `frames` polls in `milliseconds`, or never.
class ScriptedPing : public Ping {
public:
    ScriptedPing(std::string address, int frames, int milliseconds)
        : Ping(std::move(address)), framesLeft_(frames), milliseconds_(milliseconds) {}
    // Counts down once per poll: with 3 frames left the first two polls return false and the third
    // true, and with 0 the first poll is already done. A negative count never finishes, which is
    // how a test gets a time-out.
    bool IsDone() override {
        if (framesLeft_ < 0) return false;
        if (framesLeft_ > 0) --framesLeft_;
        return framesLeft_ == 0;
    }
    int Time() const override { return framesLeft_ == 0 ? milliseconds_ : -1; }

private:
    int framesLeft_;
    int milliseconds_;
};

struct Report {
    bool reachable = false;
    std::string address;
    int time = 0;
};

class CheckInternetPingTest : public adstest::AdServicesFixture {
protected:
    void SetUp() override {
        AdServicesFixture::SetUp();
        CheckInternetPing_Quillmoor::instance = {};
    }
    void TearDown() override {
        CheckInternetPing_Quillmoor::instance = {};
        CheckInternetPing_Quillmoor::probeHost = "8.8.8.8";
        CheckInternetPing_Quillmoor::probePort = 53;
        AdServicesFixture::TearDown();
    }
    CheckInternetPing_Quillmoor& Make() {
        return engine::SceneObject::Create("Probe").AddComponent<CheckInternetPing_Quillmoor>();
    }
    // Every probe answers as `frames` and `milliseconds` say; the addresses asked for are kept.
    void Answer(int frames, int milliseconds) {
        NetworkProbe::SetFactory([this, frames, milliseconds](const std::string& address, int port) {
            asked.push_back(address + ":" + std::to_string(port));
            return std::make_unique<ScriptedPing>(address, frames, milliseconds);
        });
    }
    CheckInternetPing_Quillmoor::Callback Into() {
        // The Ping is only lent by reference, so its address and time are copied out during the
        // callback.
        return [this](bool reachable, const Ping& ping) { reports.push_back({reachable, ping.Address(), ping.Time()}); };
    }

    std::vector<std::string> asked;
    std::vector<Report> reports;
};

TEST_F(CheckInternetPingTest, AnswersFasterThan120MillisecondsWithinTheTimeOutAreReachable) {
    struct Case {
        int milliseconds;
        bool reachable;
    };
    CheckInternetPing_Quillmoor& probe = Make();
    // 119 and 120 sit on either side of the limit: exactly 120 is already too slow.
    for (const Case& c : {Case{0, true}, Case{119, true}, Case{120, false}, Case{500, false}}) {
        reports.clear();
        Answer(3, c.milliseconds);
        probe.CheckInternetConnection(Into());
        Frames(5);
        ASSERT_EQ(reports.size(), 1u) << c.milliseconds;
        EXPECT_EQ(reports[0].reachable, c.reachable) << c.milliseconds;
        EXPECT_EQ(reports[0].time, c.milliseconds);
        // The flag and the counter must be back at rest, or the next round's check would be
        // ignored or start with time already used up.
        EXPECT_FALSE(probe.busy);
        EXPECT_FLOAT_EQ(probe.tempTime, 0.0f);
    }
}

TEST_F(CheckInternetPingTest, NoAnswerWithinTheTimeOutIsNotReachable) {
    CheckInternetPing_Quillmoor& probe = Make();
    Answer(-1, 0);
    probe.CheckInternetConnection(Into());
    // 0.9 s is short of the one-second timeOut, and 0.2 s more passes it.
    RunSeconds(0.9f);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(probe.busy);
    RunSeconds(0.2f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].reachable);
    EXPECT_EQ(reports[0].time, -1);
}

TEST_F(CheckInternetPingTest, ASecondCheckWhileOneRunsIsIgnoredAndNeverCalledBack) {
    CheckInternetPing_Quillmoor& probe = Make();
    Answer(10, 20);
    probe.CheckInternetConnection(Into());
    Frames(2);
    bool secondCalled = false;
    probe.CheckInternetConnection([&secondCalled](bool, const Ping&) { secondCalled = true; });
    // Long enough for the first check's ten polls. With asked still at one entry, no probe was
    // even made for the second check.
    Frames(20);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(CheckInternetPingTest, ProbesOfAnAddressRunBesideItAndShareItsTimeBudget) {
    CheckInternetPing_Quillmoor& probe = Make();
    Answer(-1, 0);
    probe.CheckInternetConnection(Into());
    RunSeconds(0.5f);
    // Unlike a second CheckInternetConnection, this call is not held back by busy.
    probe.CheckPing("127.0.0.2", Into());
    EXPECT_TRUE(probe.busy);
    // Two probes each add their frame to the one counter, so the half second left runs out in a
    // quarter; the one that ends resets the counter, and the other starts its second over.
    RunSeconds(0.3f);
    // 0.5 s plus twice 0.3 s is 1.1 s, past the limit. With a counter for each probe they would
    // stand at 0.8 s and 0.3 s, and nothing would be reported yet.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].reachable);
    RunSeconds(1.1f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].reachable);
    EXPECT_EQ(asked, (std::vector<std::string>{"8.8.8.8:53", "127.0.0.2:53"}));
}

TEST_F(CheckInternetPingTest, TheFirstProbeIsTheInstanceAndStaysForTheRun) {
    CheckInternetPing_Quillmoor& first = Make();
    CheckInternetPing_Quillmoor& second = Make();
    EXPECT_EQ(CheckInternetPing_Quillmoor::instance.Get(), &first);
    EXPECT_EQ(&first.Object().OwnerScene(), &Rt().scenes.Persistent());
    // A later probe is also moved to the persistent scene; it just does not replace the instance.
    EXPECT_EQ(&second.Object().OwnerScene(), &Rt().scenes.Persistent());
    EXPECT_FLOAT_EQ(first.timeOut, 1.0f);
}

// The real probe, against this machine only.
TEST_F(CheckInternetPingTest, TheRealProbeReachesAListeningLocalPortAndNotAClosedOne) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 here, so the system picks a free port, and getsockname below reads back
    // which one.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t length = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    // The system completes connections to a listening socket by itself, so nothing here has to
    // accept them.
    ASSERT_EQ(::listen(listener, 4), 0);
    Settings(CheckInternetPing_Quillmoor::kSettingsFile,
             R"({"host": "127.0.0.1", "port": )" + std::to_string(ntohs(at.sin_port)) + "}");
    CheckInternetPing_Quillmoor& probe = Make();
    probe.CheckInternetConnection(Into());
    RunSeconds(0.5f);
    ::close(listener);  // now nothing listens there
    probe.CheckInternetConnection(Into());
    RunSeconds(0.5f);
    // Each report arrives within half a second, inside the one-second time-out, so the refused
    // connection ends its probe early instead of running out of time.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].reachable);
    EXPECT_EQ(reports[0].address, "127.0.0.1");
    EXPECT_FALSE(reports[1].reachable);
    EXPECT_EQ(reports[1].time, -1);
}

TEST_F(CheckInternetPingTest, TheSettingsFileNamesTheHostOrTheDefaultsStandWithOneLine) {
    Settings(CheckInternetPing_Quillmoor::kSettingsFile, R"({"host": "127.0.0.9", "port": 8053})");
    ASSERT_TRUE(CheckInternetPing_Quillmoor::LoadSettingsFile((dataFolder / "probe.json").string()));
    EXPECT_EQ(CheckInternetPing_Quillmoor::probeHost, "127.0.0.9");
    EXPECT_EQ(CheckInternetPing_Quillmoor::probePort, 8053);
    // The entries cover text that does not parse, a host that is not a plain dotted address or not
    // a string, and a port outside 1 to 65535 or not a whole number.
    const char* bad[] = {
        "{",
        R"({"host": "dns.google"})",
        R"({"host": "8.8.8.8 -c 1000"})",
        R"({"host": "999.1.1.1"})",
        R"({"host": 8})",
        R"({"port": 0})",
        R"({"port": 65536})",
        R"({"port": 1e300})",
        R"({"port": 53.5})",
    };
    for (const char* text : bad) {
        // A good file is loaded first, so finding the defaults after the bad one proves that a
        // failed load resets both fields and does not just leave them alone.
        Settings(CheckInternetPing_Quillmoor::kSettingsFile, R"({"host": "127.0.0.9", "port": 8053})");
        CheckInternetPing_Quillmoor::LoadSettingsFile((dataFolder / "probe.json").string());
        Settings(CheckInternetPing_Quillmoor::kSettingsFile, text);
        const int before = ErrorLines("probe.json");
        EXPECT_FALSE(CheckInternetPing_Quillmoor::LoadSettingsFile((dataFolder / "probe.json").string())) << text;
        EXPECT_EQ(ErrorLines("probe.json"), before + 1) << text;
        EXPECT_EQ(CheckInternetPing_Quillmoor::probeHost, "8.8.8.8") << text;
        EXPECT_EQ(CheckInternetPing_Quillmoor::probePort, 53) << text;
    }
}

}  // namespace
