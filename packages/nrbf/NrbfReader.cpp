/*
 * Turns a byte stream into a Document in one forward pass, or stops at the first fault with its
 * offset. Run() takes the header, the root object, then the objects that follow until the end
 * record. ReadObject and ReadMember call each other for nested objects and fill the document as
 * they go, while pending_ and references_ collect what a later part of the stream must settle. The
 * kind check on references waits until the end, since a target may come after the member that
 * names it.
 */
#include "packages/nrbf/NrbfReader.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "packages/nrbf/NrbfPrimitives.h"
#include "packages/nrbf/Utf8.h"

namespace packages::nrbf {
namespace {

// Thrown inside the reader only; Read() turns it into the result's one line.
struct Refusal {
    // Index into the input of the byte to report, usually the start of the item that failed rather
    // than the place where reading stopped.
    std::size_t offset;
    std::string reason;
};

// Where an object record stands: first in the stream, later at the top (where the formatter
// puts objects that earlier members referenced), or inside another object's members.
enum class Place { Root, TopLevel, Inline };

// The kinds ReadObject accepts, each carrying an object id of its own. Null and reference records
// can be a member's value but define no object.
bool IsObjectRecord(RecordType t) {
    return t == RecordType::BinaryObjectString || t == RecordType::ClassWithId ||
           t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
}

bool IsClassRecord(RecordType t) { return IsObjectRecord(t) && t != RecordType::BinaryObjectString; }

// Record kinds the format defines; the unsupported ones among them are refused by name.
const char* RecordName(std::uint8_t tag) {
    switch (tag) {
        case 0: return "SerializedStreamHeader";
        case 1: return "ClassWithId";
        case 2: return "SystemClassWithMembers";
        case 3: return "ClassWithMembers";
        case 4: return "SystemClassWithMembersAndTypes";
        case 5: return "ClassWithMembersAndTypes";
        case 6: return "BinaryObjectString";
        case 7: return "BinaryArray";
        case 8: return "MemberPrimitiveTyped";
        case 9: return "MemberReference";
        case 10: return "ObjectNull";
        case 11: return "MessageEnd";
        case 12: return "BinaryLibrary";
        case 13: return "ObjectNullMultiple256";
        case 14: return "ObjectNullMultiple";
        case 15: return "ArraySinglePrimitive";
        case 16: return "ArraySingleObject";
        case 17: return "ArraySingleString";
        case 21: return "MethodCall";
        case 22: return "MethodReturn";
        default: return nullptr;
    }
}

// Being listed here says nothing about position. A second header, for example, passes this test
// and is refused by Run or ReadMember, which know what may stand where.
bool Supported(RecordType t) {
    switch (t) {
        case RecordType::SerializedStreamHeader:
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::MemberPrimitiveTyped:
        case RecordType::MemberReference:
        case RecordType::ObjectNull:
        case RecordType::MessageEnd:
        case RecordType::BinaryLibrary: return true;
        default: return false;
    }
}

const char* BinaryTypeName(BinaryType t) {
    switch (t) {
        case BinaryType::Primitive: return "a primitive";
        case BinaryType::String: return "a string";
        case BinaryType::Object: return "an object";
        case BinaryType::SystemClass: return "a system class";
        case BinaryType::Class: return "a class";
        case BinaryType::ObjectArray: return "an object array";
        case BinaryType::StringArray: return "a string array";
        case BinaryType::PrimitiveArray: return "a primitive array";
    }
    return "an unknown type";
}

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadLimits& limits) : bytes_(bytes), limits_(limits) {}

    // Meant to run once per Reader, because it starts from the initial pos_ and moves doc_ out at
    // the end.
    Document Run() {
        if (NextRecord() != RecordType::SerializedStreamHeader) Refuse(0, "the stream does not begin with a header");
        const std::int32_t rootId = I32();
        I32();  // the header id: -1 for a plain object, something else only for remoting headers
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        // Both version fields are already consumed, so pos_ - 8 points back at the major version.
        if (major != 1 || minor != 0)
            Refuse(pos_ - 8, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");
        // The root id sits right after the one-byte record kind, hence offset 1.
        if (rootId == 0) Refuse(1, "the header names no root object");
        doc_.rootId = rootId;

        std::size_t at = pos_;
        RecordType t = NextNonLibrary(at);
        // RecordName cannot return null here, because NextRecord has already refused a kind
        // without a name.
        if (!IsObjectRecord(t)) Refuse(at, std::string("the root is not an object but a record of kind ") + RecordName(ToTag(t)));
        const std::int32_t first = ReadObject(t, Place::Root, 0);
        if (first != rootId)
            Refuse(at, "the first object is " + std::to_string(first) + " but the header names " +
                           std::to_string(rootId) + " as the root");

        for (;;) {
            at = pos_;
            t = NextNonLibrary(at);
            if (t == RecordType::MessageEnd) break;
            if (!IsObjectRecord(t)) Refuse(at, std::string("a record of kind ") + RecordName(ToTag(t)) + " outside any object");
            ReadObject(t, Place::TopLevel, 0);
        }
        if (pos_ != bytes_.size())
            Refuse(pos_, Bytes(bytes_.size() - pos_) + " after the end record");
        // This has to come before CheckReferences, whose at() lookups rely on each referenced id
        // being defined. The set is ordered, so the smallest missing id is the one named.
        if (!pending_.empty())
            Refuse(pos_, "object " + std::to_string(*pending_.begin()) + " is referenced but not in the stream");
        CheckReferences();
        return std::move(doc_);
    }

private:
    // One member reference kept for CheckReferences: the id it names, the type its member
    // declared, and the offset of its record for the message.
    struct Reference {
        std::int32_t id;
        BinaryType declared;
        std::size_t offset;
    };

    [[noreturn]] static void Refuse(std::size_t offset, std::string reason) {
        throw Refusal{offset, std::move(reason)};
    }

    static std::uint8_t ToTag(RecordType t) { return static_cast<std::uint8_t>(t); }

    std::size_t Left() const { return bytes_.size() - pos_; }

    // Compares with what is left instead of adding to pos_, so a huge count cannot overflow a sum.
    // Each advance of pos_ follows such a check, which also keeps Left() from wrapping below zero.
    void Need(std::size_t count, const char* what) {
        if (count > Left())
            Refuse(pos_, std::string("the stream ends at ") + what + " (" + Bytes(count) + " needed, " +
                             std::to_string(Left()) + " left)");
    }

    static std::string Bytes(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

    // Builds the value from the lowest byte up, whatever the host's byte order: 2A 01 gives 0x2A |
    // 0x01 << 8, which is 298. Count must be at most 8 to keep the shift under 64; unused high
    // bits stay zero.
    std::uint64_t LittleEndian(std::size_t count, const char* what) {
        Need(count, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += count;
        return value;
    }

    std::uint8_t U8(const char* what = "a byte") { return static_cast<std::uint8_t>(LittleEndian(1, what)); }

    // The cast through uint32_t keeps the low 32 bits, so FF FF FF FF becomes -1.
    std::int32_t I32(const char* what = "a 32-bit value") {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4, what)));
    }

    // A length in 7-bit groups, lowest first, then that many bytes of UTF-8.
    std::string LengthPrefixedString() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Each byte gives seven bits, and its top bit says that another follows. AC 02 gives 0x2C,
        // then 2 << 7, so 44 + 256 = 300. The loop needs no bound of its own: a fifth byte with
        // its top bit set is above 0x07 and is refused.
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8("a string's length");
            // The fifth group may add only the three bits that keep the length under 2^31.
            if (i == 4 && b > 0x07) Refuse(at, "a string length of 2^31 bytes or more");
            length |= std::uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80u) == 0) break;
        }
        // Checked before the string is built, so a declared length cannot cause an allocation
        // larger than the input.
        if (length > Left())
            Refuse(at, "the stream ends inside a string of " + Bytes(length) + " (" + std::to_string(Left()) + " left)");
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        if (!IsUtf8(text)) Refuse(at, "a string that is not UTF-8");
        return text;
    }

    // Reads one kind byte and leaves pos_ on the record's body. Nested and library records pass
    // through here too, so the limit covers the whole stream; a total equal to maxRecords is still
    // accepted.
    RecordType NextRecord() {
        const std::size_t at = pos_;
        const std::uint8_t tag = U8("a record kind");
        if (++records_ > limits_.maxRecords)
            Refuse(at, "more than " + std::to_string(limits_.maxRecords) + " records");
        const char* name = RecordName(tag);
        if (name == nullptr) Refuse(at, "unknown record kind " + std::to_string(tag));
        const auto t = static_cast<RecordType>(tag);
        if (!Supported(t)) Refuse(at, "unsupported record kind " + std::to_string(tag) + " (" + name + ")");
        return t;
    }

    // The formatter writes a library record just before the first class that needs it, at the
    // top or between members; `at` ends up at the record after them.
    RecordType NextNonLibrary(std::size_t& at) {
        // The offset is taken again on each turn, so that a later refusal points at the record
        // returned and not at a library before it. Each library is stored at once, which lets the
        // class that follows find its library id.
        for (;;) {
            at = pos_;
            const RecordType t = NextRecord();
            if (t != RecordType::BinaryLibrary) return t;
            const std::int32_t id = I32("a library id");
            if (id == 0) Refuse(at, "a library with id 0");
            std::string name = LengthPrefixedString();
            if (!doc_.libraries.emplace(id, std::move(name)).second)
                Refuse(at, "library " + std::to_string(id) + " appears twice");
        }
    }

    PrimitiveType ReadPrimitiveType() {
        const std::size_t at = pos_;
        const std::uint8_t code = U8("a primitive type");
        // The range is checked before the cast, so the enum never holds a code outside the format.
        // Null and String do have codes, but no member may be declared with them.
        if (code == 0 || code == 4 || code > 18) Refuse(at, "unknown primitive type " + std::to_string(code));
        const auto t = static_cast<PrimitiveType>(code);
        if (t == PrimitiveType::Null || t == PrimitiveType::String)
            Refuse(at, "primitive type " + std::to_string(code) + " outside a method call");
        return t;
    }

    // Fixed-size values are kept as raw bits, so a Double is not converted and can be written back
    // bit for bit. Char and Decimal go into text instead.
    Primitive ReadPrimitive(PrimitiveType type) {
        const std::size_t at = pos_;
        Primitive p{.type = type};
        if (const std::size_t size = FixedSize(type); size > 0) {
            p.bits = LittleEndian(size, "a primitive value");
            if (type == PrimitiveType::Boolean && p.bits > 1) Refuse(at, "a boolean that is neither 0 nor 1");
        } else if (type == PrimitiveType::Char) {
            // One byte must be present before the lead byte can be looked at. That byte then tells
            // the full length, such as 3 for E2, and IsUtf8 below checks the bytes after it.
            Need(1, "a character");
            const std::size_t length = Utf8SequenceLength(bytes_[pos_]);
            if (length == 0) Refuse(at, "a character that is not UTF-8");
            Need(length, "a character");
            p.text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
            pos_ += length;
            if (!IsUtf8(p.text)) Refuse(at, "a character that is not UTF-8");
        } else {
            // Decimal is what remains, because ReadPrimitiveType lets no Null or String through.
            p.text = LengthPrefixedString();
            if (!IsDecimalText(p.text)) Refuse(at, "a decimal that is not a number");
        }
        return p;
    }

    // Checks an id without recording it; the caller does that through Define. An inline object may
    // take any unused id, including one that an earlier member is waiting for.
    std::int32_t NewObjectId(Place place) {
        const std::size_t at = pos_;
        const std::int32_t id = I32("an object id");
        if (id == 0) Refuse(at, "an object with id 0");
        if (doc_.objects.contains(id)) Refuse(at, "object " + std::to_string(id) + " appears twice");
        // Only objects that earlier members referenced may follow the root at the top.
        if (place == Place::TopLevel && !pending_.contains(id))
            Refuse(at, "a second root object (" + std::to_string(id) + ")");
        return id;
    }

    // Id, name and member names; each member needs a byte of name and a byte of type at least.
    std::int32_t ClassInfo(Place place, ClassLayout& layout) {
        const std::int32_t id = NewObjectId(place);
        layout.name = LengthPrefixedString();
        const std::size_t at = pos_;
        const std::int32_t count = I32("a member count");
        if (count < 0) Refuse(at, "a negative member count");
        // With 9 bytes left at most 4 members fit, so a count of 5 is refused before reserve
        // allocates for it. The negative check comes first because the cast would turn -1 into a
        // huge number.
        if (static_cast<std::size_t>(count) > Left() / 2)
            Refuse(at, "the stream ends before the " + std::to_string(count) + " members it declares (" + Bytes(Left()) +
                           " left)");
        layout.memberNames.reserve(static_cast<std::size_t>(count));
        // The views point into the strings in memberNames. The reserve above keeps the vector from
        // reallocating, which would move those strings and leave the views dangling.
        std::set<std::string_view> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t nameAt = pos_;
            layout.memberNames.push_back(LengthPrefixedString());
            if (!seen.insert(layout.memberNames.back()).second)
                Refuse(nameAt, "member \"" + layout.memberNames.back() + "\" appears twice");
        }
        return id;
    }

    // The type codes of all members come first, then the details, in the same order, for the types
    // that have them. For an Int32 member followed by a Class member, the stream holds two codes,
    // one primitive type byte, then a class name and a library id.
    void MemberTypeInfo(ClassLayout& layout) {
        const std::size_t count = layout.memberNames.size();
        Need(count, "the member types");
        layout.memberTypes.resize(count);
        for (MemberType& m : layout.memberTypes) {
            const std::size_t at = pos_;
            const std::uint8_t code = U8();
            if (code > 7) Refuse(at, "unknown member type " + std::to_string(code));
            m.binaryType = static_cast<BinaryType>(code);
        }
        for (MemberType& m : layout.memberTypes) {
            switch (m.binaryType) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: m.primitiveType = ReadPrimitiveType(); break;
                case BinaryType::SystemClass: m.className = LengthPrefixedString(); break;
                case BinaryType::Class:
                    m.className = LengthPrefixedString();
                    // Stored as read: unlike the class's own library id, it need not name a
                    // library seen so far.
                    m.libraryId = I32("a member's library id");
                    break;
                default: break;
            }
        }
    }

    // Reads an object record whose kind byte was just read; returns its id.
    std::int32_t ReadObject(RecordType t, Place place, int depth) {
        // The kind byte is already consumed, so the record starts one byte back.
        const std::size_t at = pos_ - 1;
        // Root and top-level objects are at depth 0, and each inline object or string adds one.
        // This bounds the recursion through ReadMember, and so the call stack: with a limit of 32,
        // depth 32 passes and 33 is refused.
        if (depth > limits_.maxDepth)
            Refuse(at, "objects nested more than " + std::to_string(limits_.maxDepth) + " deep");
        if (t == RecordType::BinaryObjectString) {
            const std::int32_t id = NewObjectId(place);
            Object& s = Define(id);
            s.text = LengthPrefixedString();
            return id;
        }

        std::int32_t id = 0;
        std::shared_ptr<const ClassLayout> layout;
        if (t == RecordType::ClassWithId) {
            id = NewObjectId(place);
            const std::size_t metaAt = pos_;
            const std::int32_t metadataId = I32("a metadata id");
            // Looked up before this object is defined, so it cannot name itself as its own model.
            const Object* model = doc_.Find(metadataId);
            if (model == nullptr || model->IsString())
                Refuse(metaAt, "class metadata of object " + std::to_string(metadataId) + " that the stream has not given");
            // Both objects now share one layout; it is const, so neither can change it for the
            // other.
            layout = model->layout;
        } else {
            auto made = std::make_shared<ClassLayout>();
            id = ClassInfo(place, *made);
            MemberTypeInfo(*made);
            made->system = t == RecordType::SystemClassWithMembersAndTypes;
            if (!made->system) {
                const std::size_t libAt = pos_;
                made->libraryId = I32("a library id");
                if (!doc_.libraries.contains(made->libraryId))
                    Refuse(libAt, "library " + std::to_string(made->libraryId) + " that the stream has not given");
            }
            layout = std::move(made);
        }
        // Defined before its members are read, so that a member may refer back to it.
        Object& object = Define(id);
        // The layout is set before the members are read, as a nested ClassWithId record may take
        // this unfinished object as its model.
        object.layout = layout;
        object.values.reserve(layout->memberTypes.size());
        // ReadMember may add further objects to doc_.objects while `object` is still in use, so
        // that container must keep references valid on insertion.
        for (const MemberType& m : layout->memberTypes) object.values.push_back(ReadMember(m, depth));
        return id;
    }

    // Settles a pending id and creates its entry. NewObjectId must have approved the id first,
    // since operator[] would otherwise hand back an existing object.
    Object& Define(std::int32_t id) {
        pending_.erase(id);
        Object& object = doc_.objects[id];
        object.id = id;
        return object;
    }

    // Reads one member's value as its declared type directs. A case that breaks out of the switch
    // has met a record the type does not allow, and ends in the refusal at the bottom.
    Value ReadMember(const MemberType& m, int depth) {
        // A declared primitive has no record kind byte, so its value follows directly and does not
        // count against maxRecords.
        if (m.binaryType == BinaryType::Primitive) return Value::Of(ReadPrimitive(m.primitiveType));
        std::size_t at = pos_;
        const RecordType t = NextNonLibrary(at);
        const bool anything = m.binaryType == BinaryType::Object;
        const bool classMember = m.binaryType == BinaryType::SystemClass || m.binaryType == BinaryType::Class;
        switch (t) {
            // Null is accepted for each declared type except a primitive, arrays included.
            case RecordType::ObjectNull: return Value::Null();
            case RecordType::MemberReference: {
                const std::int32_t id = I32("a reference");
                if (id == 0) Refuse(at, "a reference to object 0");
                // An id not yet defined waits in pending_ until Define removes it. An object that
                // refers to itself is already defined and adds nothing there.
                if (!doc_.objects.contains(id)) pending_.insert(id);
                references_.push_back({id, m.binaryType, at});
                return Value::ObjectRef(id);
            }
            case RecordType::MemberPrimitiveTyped:
                if (!anything) break;
                // An Object member declares no primitive type, so the record brings its own type
                // byte before the value.
                return Value::Of(ReadPrimitive(ReadPrimitiveType()));
            case RecordType::BinaryObjectString:
                if (!anything && m.binaryType != BinaryType::String) break;
                return Value::ObjectRef(ReadObject(t, Place::Inline, depth + 1));
            default:
                if (!IsClassRecord(t) || (!anything && !classMember)) break;
                return Value::ObjectRef(ReadObject(t, Place::Inline, depth + 1));
        }
        Refuse(at, std::string("a record of kind ") + RecordName(ToTag(t)) + " where " + BinaryTypeName(m.binaryType) +
                      " is declared");
    }

    // A reference must land on an object of the kind its member declares.
    void CheckReferences() const {
        for (const Reference& r : references_) {
            // at() finds each target, because Run has already refused a stream with ids left in
            // pending_.
            const Object& target = doc_.objects.at(r.id);
            bool fits = true;
            switch (r.declared) {
                case BinaryType::Object: break;
                case BinaryType::String: fits = target.IsString(); break;
                case BinaryType::SystemClass:
                case BinaryType::Class: fits = !target.IsString(); break;
                default: fits = false; break;  // arrays, which this reader does not hold
            }
            if (!fits)
                Refuse(r.offset, "a reference from " + std::string(BinaryTypeName(r.declared)) + " member to " +
                                     (target.IsString() ? "a string" : "a class") + " (object " + std::to_string(r.id) + ")");
        }
    }

    std::span<const std::uint8_t> bytes_;
    ReadLimits limits_;
    // The next unread byte, never past bytes_.size().
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    Document doc_;
    std::set<std::int32_t> pending_;  // referenced, not yet read
    // Kept in the order read, so the earliest misfit in the stream is the one reported.
    std::vector<Reference> references_;
};

}  // namespace

// A Refusal becomes the error line; other exceptions, such as std::bad_alloc, reach the caller.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    try {
        return {.document = Reader(bytes, limits).Run()};
    } catch (const Refusal& refusal) {
        return {.error = "byte " + std::to_string(refusal.offset) + ": " + refusal.reason};
    }
}

}  // namespace packages::nrbf
