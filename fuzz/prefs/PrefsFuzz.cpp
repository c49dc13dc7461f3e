// Any bytes through the preference store's file reader, twice: as they come, and sealed with
// a correct checksum so that the fuzzer reaches the entries past the checksum test. Besides
// crashes and sanitizer reports it checks that a store the reader takes is written and read
// back the same, byte for byte the second time.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/PreferenceFile.h"

namespace {

using engine::PreferenceFile;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "prefs fuzz: %s\n", what);
    std::abort();
}

// Floats by their bits: a NaN read must come back the same NaN.
bool SameValues(const PreferenceFile::Map& a, const PreferenceFile::Map& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.index() != j->second.index()) return false;
        if (const float* f = std::get_if<float>(&i->second)) {
            if (std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(std::get<float>(j->second))) return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
}

void Through(std::string_view data) {
    PreferenceFile::Map values;
    values.emplace("untouched", 1);
    const PreferenceFile::Map before = values;
    if (PreferenceFile::Parse(data, values)) {
        Check(SameValues(values, before), "a refused file changed the values");
        return;
    }
    const std::string written = PreferenceFile::Serialise(values);
    PreferenceFile::Map again;
    Check(!PreferenceFile::Parse(written, again), "the reader refused what the writer wrote");
    Check(SameValues(values, again), "a store changed on its way through the writer");
    Check(PreferenceFile::Serialise(again) == written, "writing a store twice gave two files");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Through(bytes);
    Through(PreferenceFile::Seal(std::string(bytes)));
    return 0;
}
