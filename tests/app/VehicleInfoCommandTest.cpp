/*
 * Checks what app::PrintVehicleInfo writes for stored records, for a record written on the spot
 * and for paths that hold no record. A readable record gives status 0 and one JSON line on the
 * output stream; the other paths give status 1 and one "no record" line on the error stream. Print
 * gathers the status and both texts so that they can be compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/VehicleInfoCommand.h"
#include "game/persistence/PlayerData.h"
#include "tests/packages/nrbf/NrbfTestSupport.h"
#include "tests/support/RuntimeFixture.h"

namespace {

struct Printed {
    int status;
    std::string out;
    std::string err;
};

Printed Print(const std::filesystem::path& file) {
    std::ostringstream out, err;
    const int status = app::PrintVehicleInfo(file, out, err);
    return {status, out.str(), err.str()};
}

TEST(VehicleInfoCommandTest, PrintsARecordAsOneJsonLine) {
    struct Case {
        const char* file;
        const char* line;
    };
    // A missing name prints as a bare JSON null, and the non-ASCII bytes of the third name come
    // out unchanged rather than as an escape. The last value is the lowest a 32-bit int can hold.
    const Case cases[] = {
        {"dotnet_rim2.dat", "{\"file_Name\": \"taxi\", \"currentRim\": 2, \"currentTires\": 5}\n"},
        {"dotnet_null_name.dat", "{\"file_Name\": null, \"currentRim\": 1, \"currentTires\": 0}\n"},
        {"writer_named.dat", "{\"file_Name\": \"Ravi's taxi \xE2\x98\x85\", \"currentRim\": 1, \"currentTires\": 2}\n"},
        {"writer_negative_rim.dat", "{\"file_Name\": \"minus\", \"currentRim\": -1, \"currentTires\": -2147483648}\n"},
    };
    for (const Case& c : cases) {
        const Printed p = Print(nrbftest::RecordsFolder() / c.file);
        EXPECT_EQ(p.status, 0) << c.file;
        EXPECT_EQ(p.out, c.line);
        EXPECT_EQ(p.err, "");
    }
}

TEST(VehicleInfoCommandTest, ANameNeedingEscapesStaysOneLineOfJson) {
    const std::filesystem::path folder = testsupport::MakeTempFolder("pedicab-vehicle-info");
    // Quote, newline and backslash must each be escaped; a raw newline would break the output into
    // two lines. Only the name is given, so both numbers print as 0.
    game::PlayerData data("say \"hi\"\n\\");
    nrbftest::WriteFile(folder / "r.dat", game::WritePlayerData(data).bytes);
    const Printed p = Print(folder / "r.dat");
    EXPECT_EQ(p.out, "{\"file_Name\": \"say \\\"hi\\\"\\n\\\\\", \"currentRim\": 0, \"currentTires\": 0}\n");
    std::filesystem::remove_all(folder);
}

TEST(VehicleInfoCommandTest, NoRecordIsOneLineAndStatusOne) {
    const std::filesystem::path folder = testsupport::MakeTempFolder("pedicab-vehicle-info");
    // A relative link target is resolved from the link's own folder, so this needs RecordsFolder
    // to give an absolute path.
    std::filesystem::create_symlink(nrbftest::RecordsFolder() / "dotnet_rim2.dat", folder / "link.dat");
    struct Case {
        std::filesystem::path file;
        const char* line;
    };
    const Case cases[] = {
        {nrbftest::RecordsFolder() / "dotnet_other_class.dat", "no record: the root object is a \"OtherData\", not a PlayerData\n"},
        {nrbftest::RecordsFolder() / "unknown_kind.dat", "no record: byte 166: unknown record kind 19\n"},
        {folder / "absent.dat", "no record: there is no such file\n"},
        {folder, "no record: it is not a regular file\n"},
        {"/dev/zero", "no record: it is not a regular file\n"},
    };
    // The device file has no end, so it has to be refused by its kind and not by reading it
    // through.
    for (const Case& c : cases) {
        const Printed p = Print(c.file);
        EXPECT_EQ(p.status, 1) << c.file;
        EXPECT_EQ(p.out, "") << c.file;
        EXPECT_EQ(p.err, c.line) << c.file;
    }
    // The player names the file on purpose, so a link to a record is followed.
    EXPECT_EQ(Print(folder / "link.dat").status, 0);
    // The folder goes last because the link inside it is still read just above.
    std::filesystem::remove_all(folder);
}

}  // namespace
