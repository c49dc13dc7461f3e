#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// One probe of a host, polled once a frame: a TCP connection to a port of an IPv4 address,
// whose time to connect stands in for a ping's reply time. It never blocks.
class Ping {
public:
    explicit Ping(std::string address) : address_(std::move(address)) {}
    virtual ~Ping() = default;
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // True once the host answered or the probe failed (refused, unreachable, a bad address).
    virtual bool IsDone() = 0;
    // Milliseconds from the start to the answer; -1 while there is none, and for good when it failed.
    virtual int Time() const = 0;
    const std::string& Address() const { return address_; }

private:
    std::string address_;
};

// Starts probes. A test run can restrict them to the loopback addresses, and can put a fake
// in place of the real connection.
class NetworkProbe {
public:
    using Factory = std::function<std::unique_ptr<Ping>(const std::string& address, int port)>;

    // A probe of `address` (dotted IPv4) on `port` (1 to 65535); a bad address or port, or one
    // this run may not contact, gives a probe that has failed already, with one log line.
    static std::unique_ptr<Ping> Start(const std::string& address, int port);
    // Replaces how probes are made; an empty factory restores the real one.
    static void SetFactory(Factory factory);
    // While set, only 127.0.0.0/8 may be contacted (the test suite sets it for every test).
    static void SetLoopbackOnly(bool loopbackOnly);
    static bool LoopbackOnly();
    // True for a dotted IPv4 address.
    static bool IsAddress(const std::string& address);
    // True for a dotted IPv4 address in 127.0.0.0/8.
    static bool IsLoopback(const std::string& address);
};

}  // namespace engine
