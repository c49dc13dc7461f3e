#pragma once

#include <string>

namespace game {

// The short on-screen messages around adverts: shown by the toast package, written to the
// log, and kept as the last one shown.
class AdToast {
public:
    // Shows `text` briefly.
    static void Show(const std::string& text);
    // The message shown last; empty before any.
    static const std::string& Last();
    // How many messages were shown since the start of the run (or the last Clear).
    static int Count();
    static void Clear();
};

}  // namespace game
