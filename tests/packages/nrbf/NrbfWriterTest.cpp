/*
 * Checks nrbf::Write by reading its output back with nrbf::Read, and checks that it refuses
 * documents it cannot represent. RichDocument builds one valid document that covers many kinds of
 * value and reference. The round trip writes it, reads it, compares the two with
 * ExpectSameDocument and writes it again to compare the bytes. The refusal test takes a new
 * RichDocument for each case, breaks one thing in it and looks for a phrase in the error. A change
 * to a member's name or an object's id in RichDocument therefore has to be carried over to those
 * cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/nrbf/NrbfReader.h"
#include "packages/nrbf/NrbfWriter.h"

namespace {

namespace nrbf = packages::nrbf;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::Value;

nrbf::MemberType PrimitiveMember(PrimitiveType t) { return {.binaryType = BinaryType::Primitive, .primitiveType = t}; }

// A primitive keeps its value in one of two places: Char and Decimal in `text`, the other types
// used here as a raw pattern in `bits`.
nrbf::Primitive Bits(PrimitiveType t, std::uint64_t bits) { return {.type = t, .bits = bits}; }
nrbf::Primitive Text(PrimitiveType t, std::string text) { return {.type = t, .text = std::move(text)}; }

// A root of every primitive type, a string used twice, a null, a boxed primitive, two objects
// of one class (the second written by reference to the first's layout), a system class, and
// references that go round in a circle.
nrbf::Document RichDocument() {
    nrbf::Document doc;
    doc.rootId = 1;
    doc.libraries = {{2, "Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"}, {3, "Tools"}};

    struct Field {
        const char* name;
        nrbf::MemberType type;
        Value value;
    };
    // Many values sit at an edge of their type. Negative narrow ones are given as unsigned
    // patterns without sign extension: 0x8001 as an Int16 is -32767 and 0x80 as an SByte is -128.
    // A Single fills just the low 32 bits. The letter is one character of two UTF-8 bytes, so a
    // writer that counted bytes would get it wrong.
    const std::vector<Field> fields = {
        {"flag", PrimitiveMember(PrimitiveType::Boolean), Value::Of(nrbf::Primitive::Boolean(true))},
        {"byte", PrimitiveMember(PrimitiveType::Byte), Value::Of(Bits(PrimitiveType::Byte, 0xFE))},
        {"letter", PrimitiveMember(PrimitiveType::Char), Value::Of(Text(PrimitiveType::Char, "\xC3\xA9"))},
        {"money", PrimitiveMember(PrimitiveType::Decimal), Value::Of(Text(PrimitiveType::Decimal, "-12.50"))},
        {"ratio", PrimitiveMember(PrimitiveType::Double), Value::Of(Bits(PrimitiveType::Double, std::bit_cast<std::uint64_t>(-0.1)))},
        {"short", PrimitiveMember(PrimitiveType::Int16), Value::Of(Bits(PrimitiveType::Int16, 0x8001))},
        {"int", PrimitiveMember(PrimitiveType::Int32), Value::Of(nrbf::Primitive::Int32(-7))},
        {"long", PrimitiveMember(PrimitiveType::Int64), Value::Of(nrbf::Primitive::Int64(INT64_MIN))},
        {"tiny", PrimitiveMember(PrimitiveType::SByte), Value::Of(Bits(PrimitiveType::SByte, 0x80))},
        {"single", PrimitiveMember(PrimitiveType::Single), Value::Of(Bits(PrimitiveType::Single, std::bit_cast<std::uint32_t>(1.5f)))},
        {"span", PrimitiveMember(PrimitiveType::TimeSpan), Value::Of(Bits(PrimitiveType::TimeSpan, 36000000000u))},
        {"when", PrimitiveMember(PrimitiveType::DateTime), Value::Of(Bits(PrimitiveType::DateTime, 0x48D5A0D1F2000000u))},
        {"ushort", PrimitiveMember(PrimitiveType::UInt16), Value::Of(Bits(PrimitiveType::UInt16, 0xFFFF))},
        {"uint", PrimitiveMember(PrimitiveType::UInt32), Value::Of(Bits(PrimitiveType::UInt32, 0xFFFFFFFFu))},
        {"ulong", PrimitiveMember(PrimitiveType::UInt64), Value::Of(Bits(PrimitiveType::UInt64, UINT64_MAX))},
        {"name", {.binaryType = BinaryType::String}, Value::ObjectRef(10)},
        {"alias", {.binaryType = BinaryType::String}, Value::ObjectRef(10)},
        {"nothing", {.binaryType = BinaryType::String}, Value::Null()},
        {"boxed", {.binaryType = BinaryType::Object}, Value::Of(nrbf::Primitive::Int32(99))},
        {"first", {.binaryType = BinaryType::Class, .className = "Part", .libraryId = 3}, Value::ObjectRef(20)},
        {"second", {.binaryType = BinaryType::Class, .className = "Part", .libraryId = 3}, Value::ObjectRef(21)},
        {"clock", {.binaryType = BinaryType::SystemClass, .className = "System.Clock"}, Value::ObjectRef(30)},
    };
    auto root = std::make_shared<nrbf::ClassLayout>();
    root->name = "Everything";
    root->libraryId = 2;
    // Creates object 1 in place; r refers to the entry in the document, not to a copy, so the loop
    // below fills the document directly.
    nrbf::Object& r = doc.objects[1];
    r.id = 1;
    // Names, types and values are parallel lists: the same index in all three describes one
    // member. Pushing them together keeps them in step.
    for (const Field& f : fields) {
        root->memberNames.push_back(f.name);
        root->memberTypes.push_back(f.type);
        r.values.push_back(f.value);
    }
    r.layout = root;

    // Objects 20 and 21 hold this same pointer, which lets the round trip check that the layout is
    // still shared after reading.
    auto part = std::make_shared<nrbf::ClassLayout>(nrbf::ClassLayout{
        .name = "Part",
        .libraryId = 3,
        .memberNames = {"size", "owner"},
        .memberTypes = {PrimitiveMember(PrimitiveType::Int32), {.binaryType = BinaryType::Object}}});
    // The owner leads back to the root, which itself refers to object 20. Following references
    // without noting what has been written would never end.
    doc.objects[20] = {.id = 20, .layout = part, .values = {Value::Of(nrbf::Primitive::Int32(3)), Value::ObjectRef(1)}};
    // This Part owns itself, the shortest possible circle: the reference to 21 stands inside
    // object 21.
    doc.objects[21] = {.id = 21, .layout = part, .values = {Value::Of(nrbf::Primitive::Int32(4)), Value::ObjectRef(21)}};
    // A system class belongs to no library, so `system` is set and no library id is given.
    auto clock = std::make_shared<nrbf::ClassLayout>(nrbf::ClassLayout{
        .name = "System.Clock", .system = true, .memberNames = {"label"}, .memberTypes = {{.binaryType = BinaryType::Object}}});
    doc.objects[30] = {.id = 30, .layout = clock, .values = {Value::ObjectRef(31)}};
    // String objects have text and no layout or values. The ë takes two bytes in UTF-8, so the
    // length written must be 4 and not 3.
    doc.objects[10] = {.id = 10, .text = "Zoë"};
    // An empty string is still an object with an id, unlike the null held by "nothing", and must
    // come back as one.
    doc.objects[31] = {.id = 31, .text = ""};
    return doc;
}

// Equal counts, together with every id of `a` being found in `b`, mean that both hold the same
// ids. A failed ASSERT leaves this function but not the test that called it.
void ExpectSameDocument(const nrbf::Document& a, const nrbf::Document& b) {
    EXPECT_EQ(a.rootId, b.rootId);
    EXPECT_EQ(a.libraries, b.libraries);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (const auto& [id, object] : a.objects) {
        const nrbf::Object* other = b.Find(id);
        ASSERT_NE(other, nullptr) << "object " << id;
        EXPECT_EQ(object.IsString(), other->IsString()) << "object " << id;
        EXPECT_EQ(object.text, other->text) << "object " << id;
        // Strings have no layout to dereference. Both sides are tested because the EXPECT above
        // lets the loop go on after a mismatch.
        if (!object.IsString() && !other->IsString()) {
            // Compared by content, since the document read back has layouts of its own.
            EXPECT_EQ(*object.layout, *other->layout) << "object " << id;
        }
        EXPECT_EQ(object.values, other->values) << "object " << id;
    }
}

TEST(NrbfWriterTest, WhatItWritesReadsBackTheSame) {
    const nrbf::Document doc = RichDocument();
    const nrbf::WriteResult written = nrbf::Write(doc);
    ASSERT_TRUE(written.Ok()) << written.error;
    const nrbf::ReadResult read = nrbf::Read(written.bytes);
    ASSERT_TRUE(read.document) << read.error;
    ExpectSameDocument(doc, *read.document);
    // The second Part is written with the first one's class record, not a copy of it.
    EXPECT_EQ(read.document->Find(20)->layout, read.document->Find(21)->layout);
    // Written again, the stream is the same: nothing depends on more than the document.
    EXPECT_EQ(nrbf::Write(*read.document).bytes, written.bytes);
}

TEST(NrbfWriterTest, RefusesWhatItCannotWriteFaithfully) {
    struct Case {
        const char* name;
        // Breaks one thing in an otherwise valid document, so that the error can be put down to
        // that change.
        std::function<void(nrbf::Document&)> spoil;
        const char* reason;
    };
    // Finds a root member's value by its name's position in the layout. The name must be one from
    // RichDocument: an unknown one would give an index past the last value. The explicit Value& is
    // needed, because a deduced return type would be a copy and the spoiling would be lost.
    auto member = [](nrbf::Document& d, const char* name) -> Value& {
        nrbf::Object& root = d.objects.at(1);
        const auto& names = root.layout->memberNames;
        return root.values[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
    };
    // Some of the bad values are close to valid ones. "\xC0\xAF" looks like a two-byte sequence
    // but is an overlong form of '/', which UTF-8 forbids; 0x10000 is one more than 16 bits can
    // hold; "12,5" has a comma for its decimal point. Erasing library 2 leaves the root's layout
    // naming a library that is gone.
    const Case cases[] = {
        {"no root", [](nrbf::Document& d) { d.rootId = 5; }, "the root object 5 is not in the document"},
        {"a primitive of another type", [&](nrbf::Document& d) { member(d, "int") = Value::Of(nrbf::Primitive::Int64(1)); },
         "is declared as a primitive of another type"},
        {"a primitive in a string member", [&](nrbf::Document& d) { member(d, "name") = Value::Of(nrbf::Primitive::Int32(1)); },
         "holds a primitive but is not declared as an object"},
        {"a reference to nothing", [&](nrbf::Document& d) { member(d, "first") = Value::ObjectRef(77); },
         "refers to object 77, not in the document"},
        {"a string member holding a class", [&](nrbf::Document& d) { member(d, "name") = Value::ObjectRef(20); },
         "refers to an object of another kind"},
        {"a string that is not UTF-8", [](nrbf::Document& d) { d.objects.at(10).text = "\xC0\xAF"; }, "not UTF-8"},
        {"two characters as one", [&](nrbf::Document& d) { member(d, "letter").primitive.text = "ab"; }, "not one UTF-8 character"},
        {"a decimal that is not a number", [&](nrbf::Document& d) { member(d, "money").primitive.text = "12,5"; }, "not a number"},
        {"a boolean of 2", [&](nrbf::Document& d) { member(d, "flag").primitive.bits = 2; }, "neither 0 nor 1"},
        {"a short wider than 16 bits", [&](nrbf::Document& d) { member(d, "short").primitive.bits = 0x10000; }, "wider than its type"},
        {"a class of a missing library", [](nrbf::Document& d) { d.libraries.erase(2); }, "library 2 is not in the document"},
    };
    for (const Case& c : cases) {
        // Built anew, layouts included, so no case sees the damage done by the one before.
        nrbf::Document doc = RichDocument();
        c.spoil(doc);
        const nrbf::WriteResult r = nrbf::Write(doc);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

}  // namespace
