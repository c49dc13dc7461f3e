/*
 * Answers questions about the device's model, memory and reachability by looking for an override
 * first and asking the machine second. The overrides sit in one process-wide record behind a
 * mutex, which is released before the machine is read, so slow reads do not hold up other callers.
 * LoadSettingsFile and SetOverrides replace all three fields together, while Machine passes the
 * record by. Machine facts are read afresh on each call, memory from sysconf and the others as
 * kernel text through ReadFact.
 */
#include "engine/platform/DeviceInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <sstream>

#include "engine/platform/SettingsFile.h"

namespace engine {

namespace {

constexpr const char* kLog = "device";
constexpr std::size_t kMaxFactBytes = 4096;
constexpr int kMaxMemoryMb = 1024 * 1024;  // a terabyte: more than any phone

struct Overrides {
    std::mutex mutex;
    std::optional<std::string> model;
    std::optional<int> memoryMb;
    std::optional<NetworkReachability> reachability;
};

Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

// A small text the kernel offers (a sysfs or procfs entry); empty when it cannot be read.
std::string ReadFact(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    std::array<char, 1024> buffer{};
    // The length is tested before each read, so the text can end a little past the limit: 4095
    // bytes held still lets up to 1024 more in.
    while (text.size() < kMaxFactBytes) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Control characters become spaces first, so one in the middle stays as a space while those at the
// ends are cut: "Board\n" gives "Board".
std::string Trimmed(std::string text) {
    // Device-tree names end in a NUL; sysfs lines in a newline.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string MachineModel() {
    // A device tree, where there is one, names the board by itself; otherwise the DMI entries give
    // maker and product. A vendor without a product is not used, and the generic name is returned.
    if (std::string board = Trimmed(ReadFact("/sys/firmware/devicetree/base/model")); !board.empty()) return board;
    const std::string vendor = Trimmed(ReadFact("/sys/class/dmi/id/sys_vendor"));
    const std::string product = Trimmed(ReadFact("/sys/class/dmi/id/product_name"));
    if (!vendor.empty() && !product.empty()) return vendor + " " + product;
    if (!product.empty()) return product;
    return "Linux desktop";
}

int MachineMemoryMb() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product is taken in 64 bits before dividing: 2097152 pages of 4096 bytes are 8589934592
    // bytes, too many for 32 bits, and give 8192 MB.
    const std::uint64_t mb = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / (1024u * 1024u);
    return static_cast<int>(std::min<std::uint64_t>(mb, INT_MAX));
}

NetworkReachability ParseReachability(const std::string& text) {
    if (text == "none") return NetworkReachability::NotReachable;
    if (text == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace

NetworkReachability DeviceInfo::ReachabilityFromRoutes(const std::string& routeTable) {
    constexpr unsigned kRouteUp = 0x1;
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // the header
    NetworkReachability best = NetworkReachability::NotReachable;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        if (iface == "lo" || destination != "00000000") continue;
        unsigned long value = 0;
        try {
            value = std::stoul(flags, nullptr, 16);
        } catch (const std::exception&) {
            continue;
        }
        // The flags are hex bits: "0003" has the lowest bit set, so that route is up, while "0002"
        // would be skipped.
        if ((value & kRouteUp) == 0) continue;
        // Mobile-broadband interfaces are the carrier's; anything else is a local network.
        const bool carrier = iface.rfind("wwan", 0) == 0 || iface.rfind("rmnet", 0) == 0 || iface.rfind("ppp", 0) == 0;
        // A local network wins at once, whatever the order of the lines; a carrier route is only
        // remembered, as a later line may still name a local one.
        if (!carrier) return NetworkReachability::ReachableViaLocalAreaNetwork;
        best = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return best;
}

DeviceFacts DeviceInfo::Machine() {
    return {.model = MachineModel(),
            .systemMemoryMb = MachineMemoryMb(),
            .reachability = ReachabilityFromRoutes(ReadFact("/proc/net/route"))};
}

std::string DeviceInfo::ModelName() {
    {
        Overrides& o = TheOverrides();
        std::lock_guard lock(o.mutex);
        if (o.model) return *o.model;
    }
    return MachineModel();
}

int DeviceInfo::SystemMemoryMegabytes() {
    {
        Overrides& o = TheOverrides();
        std::lock_guard lock(o.mutex);
        if (o.memoryMb) return *o.memoryMb;
    }
    return MachineMemoryMb();
}

NetworkReachability DeviceInfo::Reachability() {
    {
        Overrides& o = TheOverrides();
        std::lock_guard lock(o.mutex);
        if (o.reachability) return *o.reachability;
    }
    return ReachabilityFromRoutes(ReadFact("/proc/net/route"));
}

void DeviceInfo::SetOverrides(std::optional<std::string> model, std::optional<int> memoryMb,
                              std::optional<NetworkReachability> reachability) {
    Overrides& o = TheOverrides();
    std::lock_guard lock(o.mutex);
    o.model = std::move(model);
    o.memoryMb = memoryMb;
    o.reachability = reachability;
}

void DeviceInfo::ClearOverrides() { SetOverrides(std::nullopt, std::nullopt, std::nullopt); }

bool DeviceInfo::LoadSettingsFile(const std::filesystem::path& path) {
    SettingsFile file = SettingsFile::Read(path);
    std::optional<std::string> model;
    std::optional<int> memoryMb;
    std::optional<NetworkReachability> reachability;
    if (file.Has("model")) model = file.Text("model", {}, 128);
    if (file.Has("memoryMb")) memoryMb = file.Int("memoryMb", 0, 1, kMaxMemoryMb);
    if (file.Has("reachability"))
        reachability = ParseReachability(file.Choice("reachability", "lan", {"none", "carrier", "lan"}));
    // The values wait in locals until Report has accepted the file, so a rejected one cannot leave
    // some of its values in force.
    if (!file.Report(kLog)) {
        ClearOverrides();
        return false;
    }
    SetOverrides(std::move(model), memoryMb, reachability);
    return true;
}

}  // namespace engine
