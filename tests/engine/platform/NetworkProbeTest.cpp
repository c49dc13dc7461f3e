#include "engine/platform/NetworkProbe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Nothing in the test suite may reach past this machine: every test of the one test binary
// runs with probes held to the loopback addresses.
class LoopbackOnlyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { NetworkProbe::SetLoopbackOnly(true); }
};
const ::testing::Environment* const kLoopbackOnly =
    ::testing::AddGlobalTestEnvironment(new LoopbackOnlyEnvironment);

// A TCP socket bound to a free port of 127.0.0.1, listening or not.
class LocalPort {
public:
    explicit LocalPort(bool listen) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        socklen_t length = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        if (listen) EXPECT_EQ(::listen(fd_, 4), 0);
        else Close();  // the port was free a moment ago and nothing listens on it now
    }
    ~LocalPort() { Close(); }
    int Port() const { return port_; }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int port_ = 0;
};

// Polls as a frame would, for at most two seconds.
bool Settles(Ping& ping) {
    for (int i = 0; i < 200; ++i) {
        if (ping.IsDone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class NetworkProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        NetworkProbe::SetFactory({});
    }
};

TEST_F(NetworkProbeTest, ThisTestRunMayProbeOnlyLoopback) {
    EXPECT_NE(kLoopbackOnly, nullptr);
    EXPECT_TRUE(NetworkProbe::LoopbackOnly());
}

TEST_F(NetworkProbeTest, AListeningLocalPortAnswersWithAReplyTime) {
    LocalPort open(true);
    auto ping = NetworkProbe::Start("127.0.0.1", open.Port());
    ASSERT_TRUE(Settles(*ping));
    EXPECT_GE(ping->Time(), 0);
    EXPECT_LT(ping->Time(), 120);
    EXPECT_EQ(ping->Address(), "127.0.0.1");
}

TEST_F(NetworkProbeTest, AClosedLocalPortFailsWithNoReplyTime) {
    LocalPort closed(false);
    auto ping = NetworkProbe::Start("127.0.0.1", closed.Port());
    ASSERT_TRUE(Settles(*ping));
    EXPECT_EQ(ping->Time(), -1);
}

TEST_F(NetworkProbeTest, WhatCannotOrMayNotBeProbedFailsAtOnceWithOneLine) {
    struct Case {
        const char* address;
        int port;
        const char* line;
    };
    // Refused before any socket is made: nothing here leaves the machine.
    const Case cases[] = {
        {"8.8.8.8", 53, "loopback addresses only"},
        {"dns.google", 53, "not an IPv4 address"},
        {"127.0.0.1; rm -rf /", 53, "not an IPv4 address"},
        {"", 53, "not an IPv4 address"},
        {"127.0.0.1", 0, "port 0"},
        {"127.0.0.1", 70000, "port 70000"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        auto ping = NetworkProbe::Start(c.address, c.port);
        EXPECT_TRUE(ping->IsDone()) << c.address;
        EXPECT_EQ(ping->Time(), -1) << c.address;
        EXPECT_TRUE(Log::Contains(c.line)) << c.address;
        EXPECT_EQ(Log::Snapshot().size(), 1u) << c.address;
    }
}

TEST_F(NetworkProbeTest, AFactoryStandsInForTheRealProbe) {
    struct Fixed : Ping {
        using Ping::Ping;
        bool IsDone() override { return true; }
        int Time() const override { return 42; }
    };
    NetworkProbe::SetFactory([](const std::string& address, int) { return std::make_unique<Fixed>(address); });
    EXPECT_EQ(NetworkProbe::Start("10.0.0.1", 53)->Time(), 42);
    NetworkProbe::SetFactory({});
    EXPECT_EQ(NetworkProbe::Start("10.0.0.1", 53)->Time(), -1);
}

}  // namespace
}  // namespace engine
