/*
 * Converts a PlayerData record to and from an NRBF object stream, the .NET binary serialization
 * format. Reading parses the whole stream, checks the root's class, then finds each member by name
 * and stops at the first problem with a one-line error. Writing builds a small document by hand,
 * with a class layout, a root object and, if there is a name, a separate string object.
 */
#include "game/persistence/PlayerData.h"

#include <memory>

#include "packages/nrbf/NrbfReader.h"

namespace game {
namespace {

namespace nrbf = packages::nrbf;

// The root and the name are both keys of doc.objects, so their ids must differ.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kNameId = 3;
constexpr std::size_t kShownNameBytes = 64;  // of a foreign class name, in a log line

// A name from the file, quoted and cut short: it may be long, but it is valid UTF-8.
std::string Quoted(const std::string& name) {
    if (name.size() <= kShownNameBytes) return "\"" + name + "\"";
    // Steps back over UTF-8 continuation bytes so no character is split. If a three-byte character
    // fills bytes 63 to 65, the cut moves from 64 to 63 and drops it whole.
    std::size_t cut = kShownNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) --cut;
    return "\"" + name.substr(0, cut) + "...\"";
}

// On failure the result is empty and error is filled in; on success error is left untouched.
std::optional<std::int32_t> Int32Member(const nrbf::Object& root, std::string_view name, std::string& error) {
    const nrbf::Value* v = root.Member(name);
    if (v == nullptr) {
        error = "PlayerData has no member \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const std::optional<std::int32_t> n = v->kind == nrbf::Value::Kind::Primitive ? v->primitive.AsInt32() : std::nullopt;
    if (!n) error = "PlayerData's \"" + std::string(name) + "\" is not a 32-bit integer";
    return n;
}

}  // namespace

PlayerDataRead ReadPlayerData(std::span<const std::uint8_t> bytes) {
    nrbf::ReadResult read = nrbf::Read(bytes);
    if (!read.document) return {.error = read.error};
    const nrbf::Document& doc = *read.document;
    const nrbf::Object& root = *doc.Root();
    // Must come before layout is read, because a string object need not have one.
    if (root.IsString()) return {.error = "the root object is a string, not a PlayerData"};
    if (root.layout->name != kPlayerDataClass)
        return {.error = "the root object is a " + Quoted(root.layout->name) + ", not a PlayerData"};

    std::optional<std::string> name;
    const nrbf::Value* n = root.Member("file_Name");
    if (n == nullptr) return {.error = "PlayerData has no member \"file_Name\""};
    // A string member is a reference to another object and has to be looked up by id. A null
    // leaves name empty, which is distinct from a string of no characters.
    if (n->kind == nrbf::Value::Kind::Object) {
        const nrbf::Object* text = doc.Find(n->objectId);
        if (text == nullptr || !text->IsString()) return {.error = "PlayerData's \"file_Name\" is not a string"};
        name = text->text;
    } else if (n->kind != nrbf::Value::Kind::Null) {
        return {.error = "PlayerData's \"file_Name\" is not a string"};
    }
    std::string error;
    const std::optional<std::int32_t> rim = Int32Member(root, "currentRim", error);
    if (!rim) return {.error = error};
    const std::optional<std::int32_t> tires = Int32Member(root, "currentTires", error);
    if (!tires) return {.error = error};

    // Built after the three members have passed, so a caller does not get a half-filled record.
    PlayerData data(std::move(name));
    data.currentRim = *rim;
    data.currentTires = *tires;
    return {.data = std::move(data)};
}

packages::nrbf::WriteResult WritePlayerData(const PlayerData& data) {
    using nrbf::BinaryType;
    auto layout = std::make_shared<nrbf::ClassLayout>();
    layout->name = kPlayerDataClass;
    layout->libraryId = kLibraryId;
    // Names, types and the root's values run in parallel, so a new member must take the same
    // position in each of the three lists.
    layout->memberNames = {"file_Name", "currentRim", "currentTires"};
    layout->memberTypes = {{.binaryType = BinaryType::String},
                           {.binaryType = BinaryType::Primitive, .primitiveType = nrbf::PrimitiveType::Int32},
                           {.binaryType = BinaryType::Primitive, .primitiveType = nrbf::PrimitiveType::Int32}};

    nrbf::Document doc;
    doc.rootId = kRootId;
    doc.libraries[kLibraryId] = std::string(kPlayerDataLibrary);
    // This reference is used again after the name object is inserted, so doc.objects must be a
    // container whose references survive insertion, as those of std::map do.
    nrbf::Object& root = doc.objects[kRootId];
    root.id = kRootId;
    root.layout = layout;
    // The name slot starts as null and is replaced below by a reference when there is a name.
    root.values = {nrbf::Value::Null(), nrbf::Value::Of(nrbf::Primitive::Int32(data.currentRim)),
                   nrbf::Value::Of(nrbf::Primitive::Int32(data.currentTires))};
    if (data.file_Name) {
        doc.objects[kNameId] = nrbf::Object{.id = kNameId, .text = *data.file_Name};
        root.values[0] = nrbf::Value::ObjectRef(kNameId);
    }
    return nrbf::Write(doc);
}

}  // namespace game
