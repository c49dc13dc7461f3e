#include "engine/platform/Links.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kCategory = "links";

Links::Launcher& CurrentLauncher() {
    static Links::Launcher launcher;
    return launcher;
}

// The address as a log line shows it: control bytes written out, so a refused address cannot
// break the line or send codes to a terminal.
std::string Printable(std::string_view url) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

bool HasSchemeAndMore(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && url.starts_with(scheme);
}

}  // namespace

bool Links::IsOpenable(std::string_view url) {
    if (!HasSchemeAndMore(url, "https://") && !HasSchemeAndMore(url, "market://")) return false;
    // A leading '-' (which the opener would read as a flag) never gets past the scheme test.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
    return true;
}

bool Links::Open(std::string_view url) {
    const std::string address(url);
    if (!IsOpenable(url)) {
        Log::Error(kCategory, "refused to open \"" + Printable(url) + "\": not an https or market:// address");
        return false;
    }
    const Launcher& launcher = CurrentLauncher();
    if (!launcher) {
        Log::Info(kCategory, "not opened in this run (no launcher): " + address);
        return false;
    }
    if (!launcher({"xdg-open", address})) {
        Log::Error(kCategory, "could not open " + address);
        return false;
    }
    Log::Info(kCategory, "opened " + address);
    return true;
}

void Links::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

bool Links::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // posix_spawnp rather than fork and exec: this process has threads, and between fork and exec
    // only async-signal-safe calls are allowed, which execvp's PATH search is not.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    // The opener reads nothing from the game's terminal, and starts with plain signal handling
    // whatever this thread blocks or ignores.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args.front(), &files, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        Log::Error(kCategory, "cannot start " + argv.front() + ": " + std::strerror(error));
        return false;
    }
    // A waiter for exactly this child reaps it whenever it ends. Waiting on this pid alone leaves
    // other children's statuses to their owners, which a SIGCHLD handler reaping any child, or
    // ignoring SIGCHLD process-wide, would take from them.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
