/*
 * Turns a Document into stream bytes, walking from the root through a queue. Run() writes the
 * header, then takes ids from queue_, and WriteObject and Member append each object's record and
 * values to out_. A class object met in a member is written as a reference and queued, while a
 * string is written in place at its first use. written_, librariesWritten_ and layouts_ remember
 * what the stream already holds and so decide between a full record and a short one.
 */
#include "packages/nrbf/NrbfWriter.h"

#include <deque>
#include <set>
#include <string_view>
#include <utility>

#include "packages/nrbf/NrbfPrimitives.h"
#include "packages/nrbf/Utf8.h"

namespace packages::nrbf {
namespace {

struct WriteFailure {
    std::string reason;
};

class Writer {
public:
    explicit Writer(const Document& document) : doc_(document) {}

    std::vector<std::uint8_t> Run() {
        Tag(RecordType::SerializedStreamHeader);
        I32(doc_.rootId);
        I32(-1);  // no remoting headers
        // The format version, major 1 and minor 0, which the reader insists on.
        I32(1);
        I32(0);
        if (doc_.Root() == nullptr) Fail("the root object " + std::to_string(doc_.rootId) + " is not in the document");
        queue_.push_back(doc_.rootId);
        while (!queue_.empty()) {
            const std::int32_t id = queue_.front();
            queue_.pop_front();
            // An id can be queued twice if two members refer to it before it is written; the
            // second turn is skipped here. Find() cannot miss, since the root was checked above
            // and Member checks a target before queueing it.
            if (!written_.contains(id)) WriteObject(*doc_.Find(id));
        }
        Tag(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    [[noreturn]] static void Fail(std::string reason) { throw WriteFailure{std::move(reason)}; }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Tag(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    void LittleEndian(std::uint64_t value, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void I32(std::int32_t value) { LittleEndian(static_cast<std::uint32_t>(value), 4); }

    void String(std::string_view text) {
        if (text.size() > 0x7FFFFFFFu) Fail("a string of 2^31 bytes or more");
        if (!IsUtf8(text)) Fail("a string that is not UTF-8");
        auto length = static_cast<std::uint32_t>(text.size());
        // 300 splits into 0x2C, sent as AC because 2 remains, and then 02. The do-while matters
        // for an empty string, which still needs one length byte of 0.
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7Fu);
            length >>= 7;
            Byte(length != 0 ? group | 0x80u : group);
        } while (length != 0);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    void Primitive(const nrbf::Primitive& p) {
        if (const std::size_t size = FixedSize(p.type); size > 0) {
            // An 8-byte type skips this test, since a shift by 64 is undefined. A UInt16 holding
            // 0x10000 leaves 1 after >> 16 and fails; an Int16 of -1 must be held as 0xFFFF, not
            // sign-extended.
            if (size < 8 && (p.bits >> (8 * size)) != 0) Fail("a primitive value wider than its type");
            if (p.type == PrimitiveType::Boolean && p.bits > 1) Fail("a boolean that is neither 0 nor 1");
            LittleEndian(p.bits, size);
        } else if (p.type == PrimitiveType::Char) {
            // The empty test comes first because p.text[0] is read next. The lead byte's length
            // must equal the whole text, which rules out two characters in a row.
            if (p.text.empty() || Utf8SequenceLength(static_cast<unsigned char>(p.text[0])) != p.text.size() ||
                !IsUtf8(p.text))
                Fail("a character that is not one UTF-8 character");
            out_.insert(out_.end(), p.text.begin(), p.text.end());
        } else if (p.type == PrimitiveType::Decimal) {
            if (!IsDecimalText(p.text)) Fail("a decimal that is not a number");
            String(p.text);
        } else {
            Fail("primitive type " + std::to_string(static_cast<int>(p.type)) + " in a member");
        }
    }

    // Writes a library at most once. It must be called before the class's own kind byte goes out,
    // because a library is a separate record.
    void Library(std::int32_t id) {
        if (librariesWritten_.contains(id)) return;
        const auto it = doc_.libraries.find(id);
        if (it == doc_.libraries.end()) Fail("library " + std::to_string(id) + " is not in the document");
        Tag(RecordType::BinaryLibrary);
        I32(id);
        String(it->second);
        librariesWritten_.insert(id);
    }

    void WriteObject(const Object& o) {
        // WrittenLayout returns 0 for "none", so no object may have that id.
        if (o.id == 0) Fail("an object with id 0");
        // Marked before the members are written, so an object that refers to itself is not queued
        // again.
        written_.insert(o.id);
        if (o.IsString()) {
            Tag(RecordType::BinaryObjectString);
            I32(o.id);
            String(o.text);
            return;
        }
        const ClassLayout& layout = *o.layout;
        // Member uses one index for names, types and values, so the three counts must agree.
        if (layout.memberNames.size() != layout.memberTypes.size() || o.values.size() != layout.memberTypes.size())
            Fail("class \"" + layout.name + "\" has names, types and values of different counts");
        // Layouts are compared by value, so two objects with separate but equal layouts still
        // share one full class record.
        if (const std::int32_t model = WrittenLayout(layout); model != 0) {
            Tag(RecordType::ClassWithId);
            I32(o.id);
            I32(model);
        } else {
            if (!layout.system) Library(layout.libraryId);
            // A member's class names its library too; the format does not ask for that record, so it
            // is written only when the document has it.
            for (const MemberType& m : layout.memberTypes)
                if (m.binaryType == BinaryType::Class && doc_.libraries.contains(m.libraryId)) Library(m.libraryId);
            Tag(layout.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
            I32(o.id);
            String(layout.name);
            I32(static_cast<std::int32_t>(layout.memberNames.size()));
            for (const std::string& name : layout.memberNames) String(name);
            for (const MemberType& m : layout.memberTypes) Byte(static_cast<std::uint8_t>(m.binaryType));
            for (const MemberType& m : layout.memberTypes) {
                switch (m.binaryType) {
                    case BinaryType::Primitive:
                    case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(m.primitiveType)); break;
                    case BinaryType::SystemClass: String(m.className); break;
                    case BinaryType::Class:
                        String(m.className);
                        I32(m.libraryId);
                        break;
                    default: break;
                }
            }
            if (!layout.system) I32(layout.libraryId);
            // Added for full records alone, so a ClassWithId record names an object whose record
            // carries the members. The pointer leads into the document, which must stay unchanged
            // while writing.
            layouts_.emplace_back(o.id, &layout);
        }
        for (std::size_t i = 0; i < o.values.size(); ++i) Member(layout, i, o.values[i]);
    }

    // The id of an object whose class record, equal to `layout`, is already written; else 0.
    std::int32_t WrittenLayout(const ClassLayout& layout) const {
        for (const auto& [id, written] : layouts_)
            if (*written == layout) return id;
        return 0;
    }

    void Member(const ClassLayout& layout, std::size_t index, const Value& v) {
        const MemberType& m = layout.memberTypes[index];
        const std::string where = "member \"" + layout.memberNames[index] + "\" of \"" + layout.name + "\"";
        // Nothing in the stream marks the type of such a value, so it must match the declaration
        // exactly or the reader would take the wrong number of bytes.
        if (m.binaryType == BinaryType::Primitive) {
            if (v.kind != Value::Kind::Primitive || v.primitive.type != m.primitiveType)
                Fail(where + " is declared as a primitive of another type");
            Primitive(v.primitive);
            return;
        }
        switch (v.kind) {
            case Value::Kind::Null: Tag(RecordType::ObjectNull); return;
            case Value::Kind::Primitive:
                if (m.binaryType != BinaryType::Object) Fail(where + " holds a primitive but is not declared as an object");
                Tag(RecordType::MemberPrimitiveTyped);
                Byte(static_cast<std::uint8_t>(v.primitive.type));
                Primitive(v.primitive);
                return;
            case Value::Kind::Object: break;
        }
        const Object* target = doc_.Find(v.objectId);
        if (target == nullptr) Fail(where + " refers to object " + std::to_string(v.objectId) + ", not in the document");
        // Array types match none of these, so a member declared as an array can hold null and
        // nothing else.
        const bool fits = m.binaryType == BinaryType::Object ||
                          (m.binaryType == BinaryType::String && target->IsString()) ||
                          ((m.binaryType == BinaryType::Class || m.binaryType == BinaryType::SystemClass) &&
                           !target->IsString());
        if (!fits) Fail(where + " refers to an object of another kind than it declares");
        if (!written_.contains(target->id) && target->IsString()) {
            WriteObject(*target);  // strings go where they are first used
            return;
        }
        // The record itself follows later from the queue, so a long chain of class objects does
        // not deepen the call stack.
        Tag(RecordType::MemberReference);
        I32(target->id);
        if (!written_.contains(target->id)) queue_.push_back(target->id);
    }

    const Document& doc_;
    std::vector<std::uint8_t> out_;
    std::deque<std::int32_t> queue_;
    std::set<std::int32_t> written_;
    std::set<std::int32_t> librariesWritten_;
    std::vector<std::pair<std::int32_t, const ClassLayout*>> layouts_;
};

}  // namespace

// A failure leaves `bytes` empty, since the partial output goes away with the Writer.
WriteResult Write(const Document& document) {
    try {
        return {.bytes = Writer(document).Run()};
    } catch (const WriteFailure& failure) {
        return {.error = failure.reason};
    }
}

}  // namespace packages::nrbf
