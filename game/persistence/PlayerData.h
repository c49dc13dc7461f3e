#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packages/nrbf/NrbfWriter.h"

namespace game {

// The saved vehicle record: a name given when it was made, the rim fitted to every wheel and
// the tyre model, which nothing uses yet.
class PlayerData {
public:
    explicit PlayerData(std::optional<std::string> name) : file_Name(std::move(name)) {}

    std::optional<std::string> file_Name;  // none when the record holds a null name
    int currentRim = 0;
    int currentTires = 0;

    bool operator==(const PlayerData&) const = default;
};

// The class the record's root object must carry; its library name is not checked, since it
// only names the code module that wrote it.
inline constexpr std::string_view kPlayerDataClass = "PlayerData";
// The library name written with a record of ours.
inline constexpr std::string_view kPlayerDataLibrary = "pedicab, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A record, or none and one line saying why.
struct PlayerDataRead {
    std::optional<PlayerData> data{};
    std::string error{};
};

// The record in `bytes`: one object stream whose root is a class named "PlayerData" with a string
// (or null) "file_Name" and 32-bit integers "currentRim" and "currentTires", found by name.
PlayerDataRead ReadPlayerData(std::span<const std::uint8_t> bytes);

// `data` as the standard formatter writes it, ready for ReadPlayerData; an error when the
// name is not UTF-8.
packages::nrbf::WriteResult WritePlayerData(const PlayerData& data);

}  // namespace game
