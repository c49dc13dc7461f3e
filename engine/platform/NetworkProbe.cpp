/*
 * Times how long an IPv4 host takes to accept a TCP connection, without blocking the caller.
 * NetworkProbe::Start hands the call to the installed factory if there is one; otherwise it checks
 * the address, the port and the loopback limit, then begins a non-blocking connect in a TcpPing.
 * The caller polls IsDone, which moves a waiting probe on, and Time gives -1 until an answer is
 * in. No timeout is set here, so a silent host keeps the probe waiting until the kernel gives up.
 */
#include "engine/platform/NetworkProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kLog = "probe";

using Clock = std::chrono::steady_clock;

// A probe that failed before it began.
class FailedPing : public Ping {
public:
    using Ping::Ping;
    bool IsDone() override { return true; }
    int Time() const override { return -1; }
};

class TcpPing : public Ping {
public:
    TcpPing(const std::string& address, in_addr ip, int port) : Ping(address), start_(Clock::now()) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            Log::Error(kLog, "cannot make a socket to probe " + address);
            state_ = State::Failed;
            return;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr = ip;
        // A non-blocking connect normally reports EINPROGRESS and leaves the state at Waiting; it
        // may also succeed at once, and any other error ends the probe.
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) Answered();
        else if (errno != EINPROGRESS) Close(State::Failed);
    }
    ~TcpPing() override {
        if (fd_ >= 0) ::close(fd_);
    }

    bool IsDone() override {
        if (state_ == State::Waiting) {
            pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
            // The zero timeout makes this a glance and not a wait. The socket also becomes ready
            // when the connect fails, so SO_ERROR has to tell the two apart.
            if (::poll(&p, 1, 0) > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) Answered();
                else Close(State::Failed);
            }
        }
        return state_ != State::Waiting;
    }
    int Time() const override { return state_ == State::Answered ? milliseconds_ : -1; }

private:
    enum class State { Waiting, Answered, Failed };

    void Answered() {
        // The kernel's round-trip sample of the handshake is the reply time; the time until this
        // poll would add the frame's length to it.
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_rtt > 0) {
            // tcpi_rtt is in microseconds: 23456 gives 23 ms, and a value under 1000 gives 0,
            // which still differs from the -1 of a failure.
            milliseconds_ = static_cast<int>(info.tcpi_rtt / 1000u);
        } else {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
            milliseconds_ = static_cast<int>(std::min<long long>(elapsed, INT_MAX));
        }
        // This comes last because TCP_INFO has to be read while the socket is open.
        Close(State::Answered);
    }
    void Close(State state) {
        state_ = state;
        if (fd_ >= 0) ::close(fd_);
        // Back to -1, so the destructor does not close the same number again when it may already
        // belong to another file.
        fd_ = -1;
    }

    Clock::time_point start_;
    int fd_ = -1;
    State state_ = State::Waiting;
    int milliseconds_ = -1;
};

struct ProbeState {
    std::mutex mutex;
    NetworkProbe::Factory factory;
};

ProbeState& TheState() {
    static ProbeState state;
    return state;
}

std::atomic<bool> loopbackOnly{false};

}  // namespace

bool NetworkProbe::IsAddress(const std::string& address) {
    in_addr ip{};
    return address.size() <= 15 && ::inet_pton(AF_INET, address.c_str(), &ip) == 1;
}

bool NetworkProbe::IsLoopback(const std::string& address) {
    in_addr ip{};
    if (::inet_pton(AF_INET, address.c_str(), &ip) != 1) return false;
    return (ntohl(ip.s_addr) >> 24) == 127u;
}

void NetworkProbe::SetLoopbackOnly(bool only) { loopbackOnly = only; }

bool NetworkProbe::LoopbackOnly() { return loopbackOnly; }

void NetworkProbe::SetFactory(Factory factory) {
    ProbeState& s = TheState();
    std::lock_guard lock(s.mutex);
    s.factory = std::move(factory);
}

std::unique_ptr<Ping> NetworkProbe::Start(const std::string& address, int port) {
    Factory factory;
    {
        ProbeState& s = TheState();
        std::lock_guard lock(s.mutex);
        // The factory is copied out and called with the mutex released, so it can call SetFactory
        // itself without a deadlock.
        factory = s.factory;
    }
    if (factory) return factory(address, port);
    in_addr ip{};
    if (!IsAddress(address) || ::inet_pton(AF_INET, address.c_str(), &ip) != 1) {
        Log::Error(kLog, "\"" + address.substr(0, 64) + "\" is not an IPv4 address; nothing is probed");
        return std::make_unique<FailedPing>(address);
    }
    if (port < 1 || port > 65535) {
        Log::Error(kLog, "port " + std::to_string(port) + " is not from 1 to 65535; nothing is probed");
        return std::make_unique<FailedPing>(address);
    }
    if (loopbackOnly && !IsLoopback(address)) {
        Log::Error(kLog, "this run probes loopback addresses only; " + address + " is not probed");
        return std::make_unique<FailedPing>(address);
    }
    return std::make_unique<TcpPing>(address, ip, port);
}

}  // namespace engine
