// Any bytes through the script parser: the text into lines, each line into words, each word
// through the number readers the commands use. Besides crashes and sanitizer reports it checks
// that the words of a line, quoted again, split back into the same words.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptParsing.h"
#include "app/ScriptText.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "script fuzz: %s\n", what);
    std::abort();
}

std::string Quoted(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = app::SplitScriptText(text);
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        Check(line.find('\n') == std::string::npos, "a line holds a line end");
        bytes += line.size() + 1;
    }
    Check(bytes == text.size() || bytes == text.size() + 1, "lines lost or gained bytes");

    for (const std::string& line : lines) {
        const auto words = app::SplitScriptLine(line);
        if (!words) continue;
        std::string again;
        for (const std::string& word : *words) {
            double number = 0;
            if (app::script::ParseDouble(word, number)) Check(std::isfinite(number), "a number read that is not finite");
            int whole = 0;
            app::script::ParseInt(word, whole);
            again += Quoted(word) + ' ';
        }
        const auto back = app::SplitScriptLine(again);
        Check(back.has_value() && *back == *words, "quoted words split back differently");
    }
    return 0;
}
