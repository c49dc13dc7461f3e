/*
 * Drives nrbf::Read with streams it must accept and streams it must refuse, and checks either the
 * object graph that comes back or the wording of the error. Input is loaded from record files with
 * RecordBytes, or put together with StreamBuilder, whose chained calls append one record field
 * after another so that a single field can be made wrong. A result counts as read when its
 * document is set. Most refusals go through ErrorOf and are matched by a phrase, so the reader's
 * messages are part of what is tested. Each test makes its own input and depends on no other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/nrbf/NrbfReader.h"
#include "tests/packages/nrbf/NrbfTestSupport.h"

namespace {

namespace nrbf = packages::nrbf;
using nrbftest::Bytes;
using nrbftest::RecordBytes;
using nrbftest::StreamBuilder;

// Record kinds passed to ClassHead. A kClass record ends with the id of its library, which the
// test appends itself after any extra type information; a kSystemClass record has no such id.
constexpr std::uint8_t kSystemClass = 4;
constexpr std::uint8_t kClass = 5;
// Member type bytes.
constexpr std::uint8_t kPrimitive = 0, kString = 1, kObject = 2, kClassMember = 4;
// Primitive type bytes.
constexpr std::uint8_t kBoolean = 1, kChar = 3, kDecimal = 5, kInt32 = 8;

// Folds a result into one string, so a stream that is accepted by mistake shows "(read)" in the
// failure text and the search for the expected phrase simply fails.
std::string ErrorOf(const Bytes& bytes, const nrbf::ReadLimits& limits = {}) {
    const nrbf::ReadResult r = nrbf::Read(bytes, limits);
    return r.document ? std::string("(read)") : r.error;
}

TEST(NrbfReaderTest, ReadsWhatTheDotNetFormatterWrote) {
    const nrbf::ReadResult r = nrbf::Read(RecordBytes("dotnet_rim2.dat"));
    // ASSERT rather than EXPECT, because the lines below dereference the document.
    ASSERT_TRUE(r.document) << r.error;
    const nrbf::Document& doc = *r.document;
    EXPECT_EQ(doc.rootId, 1);
    ASSERT_EQ(doc.libraries.size(), 1u);
    EXPECT_EQ(doc.libraries.at(2), "pedicab, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    const nrbf::Object& root = *doc.Root();
    ASSERT_FALSE(root.IsString());
    EXPECT_EQ(root.layout->name, "PlayerData");
    EXPECT_EQ(root.layout->libraryId, 2);
    EXPECT_EQ(root.layout->memberNames, (std::vector<std::string>{"file_Name", "currentRim", "currentTires"}));
    EXPECT_EQ(root.layout->memberTypes[0].binaryType, nrbf::BinaryType::String);
    EXPECT_EQ(root.layout->memberTypes[1].binaryType, nrbf::BinaryType::Primitive);
    EXPECT_EQ(root.layout->memberTypes[2].primitiveType, nrbf::PrimitiveType::Int32);
    ASSERT_EQ(root.Member("file_Name")->kind, nrbf::Value::Kind::Object);
    // A string member holds an object id even when the string record directly follows its class,
    // so the text has to be looked up in the document.
    EXPECT_EQ(doc.Find(root.Member("file_Name")->objectId)->text, "taxi");
    EXPECT_EQ(root.Member("currentRim")->primitive.AsInt32(), 2);
    EXPECT_EQ(root.Member("currentTires")->primitive.AsInt32(), 5);
    // A name the class does not have gives a null pointer. That differs from a member whose value
    // is null, which is found and has Kind::Null, as the second file shows.
    EXPECT_EQ(root.Member("currentSeat"), nullptr);

    const nrbf::ReadResult null = nrbf::Read(RecordBytes("dotnet_null_name.dat"));
    ASSERT_TRUE(null.document) << null.error;
    EXPECT_EQ(null.document->Root()->Member("file_Name")->kind, nrbf::Value::Kind::Null);
}

// Objects referenced before they are written, a class reused by id, a member referring back
// to the root and a library given between members: all as the formatter writes them.
TEST(NrbfReaderTest, FollowsReferencesAndReusedClasses) {
    StreamBuilder b;
    b.Header().Library(2);
    // After the four type bytes, the class members need extra information: owner and friend each
    // name Person and library 2, while the two strings add nothing. The last I32(2) is the library
    // of Car itself.
    b.ClassHead(kClass, 1, "Car", {{"owner", kClassMember}, {"name", kString}, {"alias", kString}, {"friend", kClassMember}})
        .Str("Person").I32(2).Str("Person").I32(2).I32(2);
    // Values in member order: owner refers ahead to object 5, name is string 3 written in place,
    // alias refers back to 3, and friend refers ahead to 6. Neither 5 nor 6 has been read at this
    // point.
    b.U8(9).I32(5).String(3, "Zed").U8(9).I32(3).U8(9).I32(6);
    // The extra information follows member order here too: Int32 for age, then class Car of
    // library 2 for car. The final 2 is Person's own library.
    b.ClassHead(kClass, 5, "Person", {{"age", kPrimitive}, {"car", kClassMember}}).U8(kInt32).Str("Car").I32(2).I32(2);
    b.I32(40).U8(9).I32(1);
    // Object 6 takes its layout from object 5, so after the two ids the values come at once: age
    // 41 and a null car.
    b.U8(1).I32(6).I32(5).I32(41).U8(10);  // ClassWithId: Person's layout again
    b.End();
    const nrbf::ReadResult r = nrbf::Read(b.bytes);
    ASSERT_TRUE(r.document) << r.error;
    const nrbf::Document& doc = *r.document;
    const nrbf::Object& car = *doc.Root();
    const nrbf::Object& owner = *doc.Find(car.Member("owner")->objectId);
    EXPECT_EQ(owner.layout->name, "Person");
    EXPECT_EQ(owner.Member("age")->primitive.AsInt32(), 40);
    EXPECT_EQ(owner.Member("car")->objectId, 1);
    EXPECT_EQ(doc.Find(car.Member("alias")->objectId)->text, "Zed");
    const nrbf::Object& other = *doc.Find(car.Member("friend")->objectId);
    // Compares the layout pointers, not their contents: both Person objects must share one layout.
    EXPECT_EQ(other.layout, owner.layout);
    EXPECT_EQ(other.Member("age")->primitive.AsInt32(), 41);
    EXPECT_EQ(other.Member("car")->kind, nrbf::Value::Kind::Null);

    StreamBuilder inner;
    // Members declared as plain objects carry no extra type information, and a system class has no
    // library id, so the first value follows directly.
    inner.Header().ClassHead(kSystemClass, 1, "Holder", {{"inner", kObject}, {"boxed", kObject}});
    // The library record stands where the value of "inner" is due. The reader has to store it and
    // then take the next record, class Inner, as that value. In the tail, 7 is Inner's library and
    // 9 is the value of v.
    inner.Library(7, "Other").ClassHead(kClass, 2, "Inner", {{"v", kPrimitive}}).U8(kInt32).I32(7).I32(9);
    // A boxed primitive is kind 8, a type byte and the value. It has no object id, so 42 ends up
    // in the member itself and not behind a reference.
    inner.U8(8).U8(kInt32).I32(42).End();
    const nrbf::ReadResult held = nrbf::Read(inner.bytes);
    ASSERT_TRUE(held.document) << held.error;
    EXPECT_EQ(held.document->libraries.at(7), "Other");
    EXPECT_EQ(held.document->Find(2)->Member("v")->primitive.AsInt32(), 9);
    EXPECT_EQ(held.document->Root()->Member("boxed")->primitive.AsInt32(), 42);
}

TEST(NrbfReaderTest, DamagedRecordFilesAreRefusedForTheirFault) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // Each reason is a fragment that may stand anywhere in the error. Counts such as "13 left"
    // depend on the exact length of the file, so changing a record file can mean changing its
    // reason here.
    const Case cases[] = {
        {"truncated_header.dat", "the stream ends at a 32-bit value"},
        {"truncated_before_end.dat", "the stream ends at a record kind"},
        {"length_past_end.dat", "the stream ends inside a string of 64 bytes (13 left)"},
        {"huge_count.dat", "the stream ends before the 2147483647 members it declares (62 bytes left)"},
        {"unknown_kind.dat", "unknown record kind 19"},
        {"array_record.dat", "unsupported record kind 15 (ArraySinglePrimitive)"},
        {"trailing_garbage.dat", "1 byte after the end record"},
        {"second_root.dat", "a second root object (9)"},
        {"bad_utf8.dat", "a string that is not UTF-8"},
        {"reference_to_nothing.dat", "object 7 is referenced but not in the stream"},
        {"deep_nesting.dat", "objects nested more than 32 deep"},
        {"many_records.dat", "more than 4096 records"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = RecordBytes(c.file);
        // RecordBytes gives an empty vector when a file cannot be opened. Without this check a
        // missing file would look like a stream that ends too early.
        ASSERT_FALSE(bytes.empty()) << c.file;
        EXPECT_NE(ErrorOf(bytes).find(c.reason), std::string::npos) << c.file << ": " << ErrorOf(bytes);
    }
}

TEST(NrbfReaderTest, EveryCutOfAGoodStreamIsRefused) {
    for (const char* file : {"dotnet_rim2.dat", "dotnet_null_name.dat", "dotnet_other_class.dat", "writer_long_name.dat"}) {
        const Bytes whole = RecordBytes(file);
        // The whole file must be readable first; otherwise the refusal of its cuts would prove
        // nothing.
        ASSERT_TRUE(nrbf::Read(whole).document) << file;
        // Runs from the empty stream to one byte short of the whole, so the last cut lacks just
        // the end record.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const nrbf::ReadResult r = nrbf::Read(cut);
            EXPECT_FALSE(r.document) << file << " cut to " << size << " bytes";
            // A cut must be reported as a stream that ends, wherever it falls, and not as some
            // other fault that the missing bytes happen to cause.
            EXPECT_NE(r.error.find("the stream ends"), std::string::npos) << file << " cut to " << size << ": " << r.error;
        }
    }
}

TEST(NrbfReaderTest, MalformedStreamsAreRefusedForTheirFault) {
    struct Case {
        const char* name;
        StreamBuilder stream;
        const char* reason;
    };
    // Starts a root with one member and stops after its type byte. Each case then adds the extra
    // information its type needs, if any, and the value under test.
    auto holder = [](std::uint8_t memberType) {
        StreamBuilder b;
        b.Header().ClassHead(kSystemClass, 1, "Holder", {{"m", memberType}});
        return b;
    };
    std::vector<Case> cases;
    // 'P' is byte 80, and the first byte of a stream is taken as a record kind.
    cases.push_back({"not a stream", StreamBuilder().Raw("PK\x03\x04"), "unknown record kind 80"});
    cases.push_back({"a class before the header", StreamBuilder().ClassHead(kSystemClass, 1, "A", {}), "does not begin with a header"});
    cases.push_back({"version 2.0", StreamBuilder().Header(1, 2).String(1, "a").End(), "format version 2.0, not 1.0"});
    cases.push_back({"no root", StreamBuilder().Header(0).String(1, "a").End(), "names no root object"});
    cases.push_back({"another root", StreamBuilder().Header(1).String(2, "a").End(), "the first object is 2 but the header names 1"});
    cases.push_back({"a null root", StreamBuilder().Header().U8(10).End(), "not an object but a record of kind ObjectNull"});
    cases.push_back({"nothing but the end", StreamBuilder().Header().End(), "not an object but a record of kind MessageEnd"});
    cases.push_back({"object id 0", StreamBuilder().Header().String(0, "a").End(), "an object with id 0"});
    // The root class already has id 1, so a string with the same id clashes: classes and strings
    // share one set of ids.
    cases.push_back({"an id twice", holder(kString).String(1, "a").End(), "object 1 appears twice"});
    cases.push_back({"a library twice", StreamBuilder().Header().Library(2).Library(2).String(1, "a").End(), "library 2 appears twice"});
    cases.push_back({"an unknown library", StreamBuilder().Header().ClassHead(kClass, 1, "A", {}).I32(9).End(),
                     "library 9 that the stream has not given"});
    cases.push_back({"unknown class metadata", StreamBuilder().Header().U8(1).I32(1).I32(7).End(),
                     "class metadata of object 7"});
    cases.push_back({"a class in a string member", holder(kString).ClassHead(kSystemClass, 2, "B", {}).End(),
                     "where a string is declared"});
    cases.push_back({"a boxed primitive in a string member", holder(kString).U8(8).U8(kInt32).I32(1).End(),
                     "a record of kind MemberPrimitiveTyped where a string is declared"});
    {
        // The reference to object 2 comes before object 2 itself, so the mismatch cannot be seen
        // when the string member is read. It shows once class B has been read as the value of "o".
        StreamBuilder b;
        b.Header().ClassHead(kSystemClass, 1, "A", {{"s", kString}, {"o", kObject}});
        b.U8(9).I32(2).ClassHead(kSystemClass, 2, "B", {}).End();
        cases.push_back({"a string member referring to a class", b, "a reference from a string member to a class"});
    }
    cases.push_back({"a boolean of 2", holder(kPrimitive).U8(kBoolean).U8(2).End(), "a boolean that is neither 0 nor 1"});
    cases.push_back({"primitive type 4", holder(kPrimitive).U8(4).I32(0).End(), "unknown primitive type 4"});
    cases.push_back({"member type 8", holder(8).End(), "unknown member type 8"});
    cases.push_back({"a null primitive", holder(kPrimitive).U8(17).End(), "primitive type 17 outside a method call"});
    cases.push_back({"a decimal in exponent form", holder(kPrimitive).U8(kDecimal).Str("1e5").End(), "a decimal that is not a number"});
    // 0xFF cannot begin a UTF-8 sequence.
    cases.push_back({"a broken character", holder(kPrimitive).U8(kChar).U8(0xFF).End(), "a character that is not UTF-8"});
    cases.push_back({"a reference to object 0", holder(kObject).U8(9).I32(0).End(), "a reference to object 0"});
    cases.push_back({"a member named twice", StreamBuilder().Header().ClassHead(kSystemClass, 1, "A", {{"x", 1}, {"x", 1}}),
                     "member \"x\" appears twice"});
    // The stream stops right after the count, so the error must come from the count itself and not
    // from running out of members.
    cases.push_back({"a negative member count", StreamBuilder().Header().U8(kSystemClass).I32(1).Str("A").I32(-1),
                     "a negative member count"});
    // Each 0xFF gives seven one-bits and says another byte follows, which makes 28 bits; 0x0F adds
    // four more on top. The length comes to 2^32 - 1, beyond the 2^31 - 1 that is the most
    // allowed.
    cases.push_back({"a string length of 2^31", StreamBuilder().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F),
                     "a string length of 2^31 bytes or more"});
    // 0x10 declares 16 bytes and three follow.
    cases.push_back({"a string past the end", StreamBuilder().Header().U8(6).I32(1).U8(0x10).Raw("abc"),
                     "the stream ends inside a string of 16 bytes (3 left)"});
    cases.push_back({"a method call", StreamBuilder().Header().U8(21), "unsupported record kind 21 (MethodCall)"});
    cases.push_back({"a reference at the top", StreamBuilder().Header().String(1, "a").U8(9).I32(1).End(),
                     "a record of kind MemberReference outside any object"});
    cases.push_back({"a second header", StreamBuilder().Header().String(1, "a").Header().End(),
                     "a record of kind SerializedStreamHeader outside any object"});
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.stream.bytes).find(c.reason), std::string::npos) << c.name << ": " << ErrorOf(c.stream.bytes);
}

TEST(NrbfReaderTest, LimitsAreCountedExactly) {
    const Bytes rim2 = RecordBytes("dotnet_rim2.dat");  // header, library, class, string, end
    // Exactly as many records as the limit is still accepted, and the header and the end record
    // count towards it. Limits not named in the braces keep their defaults.
    EXPECT_EQ(ErrorOf(rim2, {.maxRecords = 5}), "(read)");
    EXPECT_NE(ErrorOf(rim2, {.maxRecords = 4}).find("more than 4 records"), std::string::npos);

    // Writes depth + 1 classes, each the "next" value of the one before, and a null for the
    // innermost. The root counts as depth 0: nested(3) has four nodes and passes a limit of 3,
    // while nested(4) has five and is refused.
    auto nested = [](int depth) {
        StreamBuilder b;
        b.Header();
        for (int k = 0; k <= depth; ++k) b.ClassHead(kSystemClass, k + 1, "Node", {{"next", kObject}});
        return b.U8(10).End().bytes;
    };
    EXPECT_EQ(ErrorOf(nested(3), {.maxDepth = 3}), "(read)");
    EXPECT_NE(ErrorOf(nested(4), {.maxDepth = 3}).find("nested more than 3 deep"), std::string::npos);
}

}  // namespace
