#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plain values read from, or written to, Microsoft's binary object format (MS-NRBF).
// Nothing here names or creates a type of ours from what a stream says: classes are
// a name, member names, member types and values.
namespace packages::nrbf {

// The tag byte in front of every record.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a class record declares a member.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The primitive types; 4 is unused by the format, Null and String appear only in method calls.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// A primitive value: fixed-size types keep their little-endian bits, Char and Decimal their text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string text{};  // UTF-8: one character for Char, the decimal's digits for Decimal

    static Primitive Int32(std::int32_t value);
    static Primitive Int64(std::int64_t value);
    static Primitive Boolean(bool value);
    // The value when this is an Int32, else none.
    std::optional<std::int32_t> AsInt32() const;

    bool operator==(const Primitive&) const = default;
};

// A member's value: null, a primitive, or an object of the document by its id.
struct Value {
    enum class Kind { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive{};      // Kind::Primitive
    std::int32_t objectId = 0;  // Kind::Object

    static Value Null() { return {}; }
    static Value Of(Primitive p) { return {.kind = Kind::Primitive, .primitive = std::move(p)}; }
    static Value ObjectRef(std::int32_t id) { return {.kind = Kind::Object, .objectId = id}; }

    bool operator==(const Value&) const = default;
};

// A member as its class record declares it.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::Int32;  // Primitive and PrimitiveArray
    std::string className{};                             // SystemClass and Class
    std::int32_t libraryId = 0;                          // Class

    bool operator==(const MemberType&) const = default;
};

// What every object of one class shares: its name, library and members.
struct ClassLayout {
    std::string name;
    bool system = false;         // a class of the platform's own library, recorded with none
    std::int32_t libraryId = 0;  // when not `system`: the library record naming its code module
    std::vector<std::string> memberNames{};
    std::vector<MemberType> memberTypes{};  // one per name

    bool operator==(const ClassLayout&) const = default;
};

// One object of the stream: a class instance or a string.
struct Object {
    std::int32_t id = 0;
    std::shared_ptr<const ClassLayout> layout{};  // empty for a string
    std::vector<Value> values{};                  // one per member of the layout
    std::string text{};                           // a string's UTF-8 text

    bool IsString() const { return !layout; }
    // The value of the member called `name`, or nullptr when the class has none.
    const Value* Member(std::string_view name) const;
};

// One whole stream: its root, its libraries by id and its objects by id.
struct Document {
    std::int32_t rootId = 0;
    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, Object> objects;

    // The object with `id`, or nullptr.
    const Object* Find(std::int32_t id) const;
    const Object* Root() const { return Find(rootId); }
};

}  // namespace packages::nrbf
