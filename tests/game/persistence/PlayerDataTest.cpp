/*
 * Checks that player records are read from and written to the binary format of the .NET formatter
 * without loss, down to the same bytes. Stored record files are read, compared and written again.
 * The shape tests take one good record apart as a document, change a single aspect, write it and
 * read it back, to see which differences the reader refuses and which it accepts. A refusal leaves
 * the data empty and puts the reason in the error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "game/persistence/PlayerData.h"
#include "packages/nrbf/NrbfReader.h"
#include "packages/nrbf/NrbfWriter.h"
#include "tests/packages/nrbf/NrbfTestSupport.h"

namespace {

namespace nrbf = packages::nrbf;
using game::PlayerData;
using nrbftest::RecordBytes;

// The constructor takes only the name, so the two numbers are set afterwards. An absent name is a
// value of its own here and differs from an empty one.
PlayerData Record(std::optional<std::string> name, int rim, int tires) {
    PlayerData d(std::move(name));
    d.currentRim = rim;
    d.currentTires = tires;
    return d;
}

TEST(PlayerDataTest, ConstructorSetsTheNameAndNoRim) {
    const PlayerData d("taxi");
    EXPECT_EQ(d.file_Name, "taxi");
    EXPECT_EQ(d.currentRim, 0);
    EXPECT_EQ(d.currentTires, 0);
}

TEST(PlayerDataTest, RecordFilesReadAsWritten) {
    struct Case {
        const char* file;
        PlayerData expected;
    };
    // The numbers include -1, 3 and both ends of the int range, so reading does not limit them to
    // rims or tyres that exist. The long name matters because the format writes lengths in groups
    // of seven bits: 300 needs two bytes, AC 02. Lengths count bytes, and the star in the second
    // name takes three.
    const Case cases[] = {
        {"dotnet_rim2.dat", Record("taxi", 2, 5)},
        {"dotnet_null_name.dat", Record(std::nullopt, 1, 0)},
        {"writer_named.dat", Record("Ravi's taxi \xE2\x98\x85", 1, 2)},
        {"writer_null_name.dat", Record(std::nullopt, 0, 0)},
        {"writer_long_name.dat", Record(std::string(300, 'n'), 2, INT_MAX)},
        {"writer_negative_rim.dat", Record("minus", -1, INT_MIN)},
        {"writer_rim_past_end.dat", Record("past", 3, 0)},
    };
    for (const Case& c : cases) {
        const nrbftest::Bytes bytes = RecordBytes(c.file);
        const game::PlayerDataRead read = game::ReadPlayerData(bytes);
        // Stops the test when there is no record, since the next line reads through the optional.
        ASSERT_TRUE(read.data) << c.file << ": " << read.error;
        EXPECT_EQ(*read.data, c.expected) << c.file;
        // Our writer gives these very bytes: the .NET formatter's, and our own of earlier runs.
        const nrbf::WriteResult again = game::WritePlayerData(c.expected);
        ASSERT_TRUE(again.Ok()) << again.error;
        // Comparing bytes is stricter than reading back: another order or numbering of the parts
        // could still read correctly but would not match the file.
        EXPECT_EQ(again.bytes, bytes) << c.file;
    }
}

// Documents of other shapes, made with the writer from the record of "taxi", rim 2, tyres 5.
class PlayerDataShapeTest : public ::testing::Test {
protected:
    // Reads the file afresh at each call, so a change made for one case does not reach the next.
    // In this document object 1 is the record, 2 is the library and 3 is the name's string.
    static nrbf::Document Taxi() {
        nrbf::ReadResult r = nrbf::Read(RecordBytes("dotnet_rim2.dat"));
        EXPECT_TRUE(r.document) << r.error;
        return std::move(*r.document);
    }
    // The layout is held through a shared pointer, so it is copied and put back before being
    // changed, and nothing else that holds the old one is affected. Each call makes another copy,
    // so a reference from an earlier call should not be used after a later one.
    static nrbf::ClassLayout& Layout(nrbf::Document& d) {
        auto copy = std::make_shared<nrbf::ClassLayout>(*d.objects.at(1).layout);
        d.objects.at(1).layout = copy;
        return *copy;
    }
    // The changed document goes through real bytes, so it still has to be one the writer accepts.
    // A failure there is reported apart from the reader's answer.
    static game::PlayerDataRead Read(const nrbf::Document& d) {
        const nrbf::WriteResult w = nrbf::Write(d);
        EXPECT_TRUE(w.Ok()) << w.error;
        return game::ReadPlayerData(w.bytes);
    }
    // Names, types and values are three lists matched by position. Removing from only one would
    // pair the members behind it with the wrong types or values. The order is file_Name,
    // currentRim, currentTires.
    static void RemoveMember(nrbf::Document& d, std::size_t index) {
        nrbf::ClassLayout& l = Layout(d);
        l.memberNames.erase(l.memberNames.begin() + static_cast<std::ptrdiff_t>(index));
        l.memberTypes.erase(l.memberTypes.begin() + static_cast<std::ptrdiff_t>(index));
        auto& values = d.objects.at(1).values;
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    }
};

TEST_F(PlayerDataShapeTest, OtherShapesGiveNoRecord) {
    // The reason is a part of the expected error text, so a case passes only if it was refused for
    // that cause and not for some other fault in the document.
    struct Case {
        const char* name;
        std::function<void(nrbf::Document&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"another class", [](nrbf::Document& d) { Layout(d).name = "VehicleData"; },
         "the root object is a \"VehicleData\", not a PlayerData"},
        {"a namespaced class", [](nrbf::Document& d) { Layout(d).name = "Game.PlayerData"; }, "\"Game.PlayerData\""},
        {"a string root", [](nrbf::Document& d) { d.rootId = 3; }, "the root object is a string"},
        {"no file_Name", [](nrbf::Document& d) { RemoveMember(d, 0); }, "no member \"file_Name\""},
        {"no currentRim", [](nrbf::Document& d) { RemoveMember(d, 1); }, "no member \"currentRim\""},
        {"no currentTires", [](nrbf::Document& d) { RemoveMember(d, 2); }, "no member \"currentTires\""},
        {"a 64-bit rim", [](nrbf::Document& d) {
             // The declared type and the value change together, so the document stays consistent
             // and only the reader has a reason to object. The number 2 would fit in 32 bits, but
             // the declared type decides.
             Layout(d).memberTypes[1].primitiveType = nrbf::PrimitiveType::Int64;
             d.objects.at(1).values[1] = nrbf::Value::Of(nrbf::Primitive::Int64(2));
         }, "\"currentRim\" is not a 32-bit integer"},
        {"unsigned tyres", [](nrbf::Document& d) {
             Layout(d).memberTypes[2].primitiveType = nrbf::PrimitiveType::UInt32;
             d.objects.at(1).values[2].primitive.type = nrbf::PrimitiveType::UInt32;
         }, "\"currentTires\" is not a 32-bit integer"},
        {"a null rim", [](nrbf::Document& d) {
             // A primitive member cannot be null, so the member is first declared as an object.
             Layout(d).memberTypes[1] = {.binaryType = nrbf::BinaryType::Object};
             d.objects.at(1).values[1] = nrbf::Value::Null();
         }, "\"currentRim\" is not a 32-bit integer"},
        {"a number for a name", [](nrbf::Document& d) {
             Layout(d).memberTypes[0] = {.binaryType = nrbf::BinaryType::Object};
             d.objects.at(1).values[0] = nrbf::Value::Of(nrbf::Primitive::Int32(7));
         }, "\"file_Name\" is not a string"},
        {"a class for a name", [](nrbf::Document& d) {
             Layout(d).memberTypes[0] = {.binaryType = nrbf::BinaryType::Object};
             // The reference points back to the record itself, which gives a class instance where
             // a string is expected without adding another object.
             d.objects.at(1).values[0] = nrbf::Value::ObjectRef(1);
         }, "\"file_Name\" is not a string"},
    };
    for (const Case& c : cases) {
        nrbf::Document doc = Taxi();
        c.change(doc);
        const game::PlayerDataRead r = Read(doc);
        EXPECT_FALSE(r.data) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
    // This one is a stored file and not an altered copy, so the class check is also met with bytes
    // that did not pass through Read above.
    const game::PlayerDataRead other = game::ReadPlayerData(RecordBytes("dotnet_other_class.dat"));
    EXPECT_FALSE(other.data);
    EXPECT_NE(other.error.find("\"OtherData\""), std::string::npos) << other.error;
}

// The class is found by its name and its members by theirs, whatever module wrote it.
TEST_F(PlayerDataShapeTest, LibraryAndMemberOrderAreNotPinned) {
    struct Case {
        const char* name;
        std::function<void(nrbf::Document&)> change;
    };
    // Adds to the front of the three matched lists, which moves the real members back by one. A
    // reader that went by position would then take the new member for the name.
    auto insertFirst = [](nrbf::Document& d, std::string name, nrbf::MemberType type, nrbf::Value value) {
        nrbf::ClassLayout& l = Layout(d);
        l.memberNames.insert(l.memberNames.begin(), std::move(name));
        l.memberTypes.insert(l.memberTypes.begin(), std::move(type));
        auto& values = d.objects.at(1).values;
        values.insert(values.begin(), std::move(value));
    };
    const Case cases[] = {
        {"another library", [](nrbf::Document& d) { d.libraries[2] = "Someone.Else, Version=9.9.9.9"; }},
        {"a system class", [](nrbf::Document& d) { Layout(d).system = true; }},
        {"members the other way round", [](nrbf::Document& d) {
             // Turns the three lists round together, so each member keeps its type and value and
             // only the order differs: currentTires, currentRim, file_Name.
             nrbf::ClassLayout& l = Layout(d);
             std::reverse(l.memberNames.begin(), l.memberNames.end());
             std::reverse(l.memberTypes.begin(), l.memberTypes.end());
             std::reverse(d.objects.at(1).values.begin(), d.objects.at(1).values.end());
         }},
        {"a member more", [&](nrbf::Document& d) {
             insertFirst(d, "currentSeat", {.binaryType = nrbf::BinaryType::Primitive}, nrbf::Value::Of(nrbf::Primitive::Int32(7)));
         }},
        // The name's string comes first in another member, so file_Name holds a reference to it.
        {"the name by reference", [&](nrbf::Document& d) {
             insertFirst(d, "nickname", {.binaryType = nrbf::BinaryType::String}, nrbf::Value::ObjectRef(3));
         }},
    };
    for (const Case& c : cases) {
        nrbf::Document doc = Taxi();
        c.change(doc);
        const game::PlayerDataRead r = Read(doc);
        ASSERT_TRUE(r.data) << c.name << ": " << r.error;
        // The extra members leave no trace, and the result is the same record in each case.
        EXPECT_EQ(*r.data, Record("taxi", 2, 5)) << c.name;
    }
}

TEST(PlayerDataTest, ANameThatIsNotUtf8IsNotWritten) {
    // The byte E9 opens a three-byte sequence in UTF-8, but the name ends there. The writer
    // refuses it and returns no bytes, so a caller is not left with half a record.
    const nrbf::WriteResult r = game::WritePlayerData(Record("caf\xE9", 0, 0));
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.bytes.empty());
}

}  // namespace
