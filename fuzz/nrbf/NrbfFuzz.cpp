// Any bytes through the record reader and the vehicle record over it. Besides crashes and
// sanitizer reports it checks that whatever the reader takes, the writer writes, and reading
// that back gives the same document; and that a record read is written and read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/persistence/PlayerData.h"
#include "packages/nrbf/NrbfReader.h"
#include "packages/nrbf/NrbfWriter.h"

namespace {

namespace nrbf = packages::nrbf;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "nrbf fuzz: %s\n", what);
    std::abort();
}

bool SameObjects(const nrbf::Document& a, const nrbf::Document& b) {
    if (a.rootId != b.rootId || a.objects.size() != b.objects.size()) return false;
    for (const auto& [id, object] : a.objects) {
        const nrbf::Object* other = b.Find(id);
        if (other == nullptr || object.IsString() != other->IsString() || object.text != other->text ||
            object.values != other->values)
            return false;
        if (object.IsString()) continue;
        if (!(*object.layout == *other->layout)) return false;
        if (!object.layout->system && a.libraries.at(object.layout->libraryId) != b.libraries.at(object.layout->libraryId))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const nrbf::ReadResult read = nrbf::Read(bytes);
    Check(read.document.has_value() == read.error.empty(), "a result that is both or neither a document and an error");
    if (read.document) {
        const nrbf::WriteResult written = nrbf::Write(*read.document);
        Check(written.Ok(), "the writer refused a document the reader took");
        // Objects written inside members come out at the top, one record more each: no caps here.
        const nrbf::ReadResult again = nrbf::Read(written.bytes, {.maxRecords = SIZE_MAX, .maxDepth = 1 << 20});
        Check(again.document.has_value(), "the reader refused what the writer wrote");
        Check(SameObjects(*read.document, *again.document), "a document changed on its way through the writer");
    }

    const game::PlayerDataRead record = game::ReadPlayerData(bytes);
    Check(record.data.has_value() == record.error.empty(), "a record that is both or neither data and an error");
    if (record.data) {
        const nrbf::WriteResult written = game::WritePlayerData(*record.data);
        Check(written.Ok(), "a record read could not be written");
        const game::PlayerDataRead again = game::ReadPlayerData(written.bytes);
        Check(again.data == record.data, "a record changed on its way through the writer");
    }
    return 0;
}
