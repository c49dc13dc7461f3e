/*
 * Turns the program's arguments into a set of options or one error message, and holds the help
 * text. The parser walks the arguments once, from left to right, and stops at the first one it
 * can't accept. Number flags go through one strict reader, so trailing text or overflow is
 * refused, not cut off. Rules that tie two flags together wait until the walk is over, so the
 * order of flags doesn't matter to them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Succeeds only when the number fills the whole text: "12" passes, while "12x" stops with ptr
// before end and fails. Empty text, a leading space or plus sign, and a value too large for T fail
// too. For an unsigned T a minus sign is refused as well.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "LEFT,TOP,RIGHT,BOTTOM", each a whole number of pixels from 0 to 16384.
std::optional<engine::ScreenInsets> ParseInsets(const std::string& text) {
    int values[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the fourth at the end of the text. For
        // "0,47,0,34" the last piece starts at 7 and reads "34". A fifth number would leave "34,5"
        // as the last piece, which ParseNumber refuses; a missing one leaves no comma to find, or
        // an empty piece.
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) return std::nullopt;
        // The upper bound also keeps left + right and top + bottom far from int overflow when
        // ParseCommandLine adds them.
        if (!ParseNumber(text.substr(start, comma - start), values[i]) || values[i] < 0 || values[i] > 16384)
            return std::nullopt;
        start = comma + 1;
    }
    return engine::ScreenInsets{values[0], values[1], values[2], values[3]};
}

}  // namespace

// On failure the error is set and the options hold whatever was read before it, so look at the
// error first. A value flag given twice keeps its last value. Asking for help doesn't end the
// parsing: a bad flag after it is still an error.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CommandLineOptions& o = result.options;
    // Returns a copy of the result, so a caller can write "return fail(...)" in one step.
    auto fail = [&](std::string message) {
        result.error = "pedicab: " + std::move(message) + " (see --help)";
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i on to the flag's value, so the loop doesn't read that value as a flag. It takes
        // the next argument whatever it looks like: "--scene --demo" names a scene "--demo".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--dump-tree") {
            o.dumpTree = true;
        } else if (flag == "--demo") {
            o.demo = true;
        } else if (flag == "--autopilot") {
            o.autopilot = true;
        } else if (flag == "--deliveries") {
            int n = 0;
            if (!value(v)) return fail("--deliveries needs a number of deliveries");
            if (!ParseNumber(v, n) || n < 1) return fail("--deliveries takes a whole number of 1 or more, not \"" + v + "\"");
            o.deliveries = n;
        } else if (flag == "--mode") {
            if (!value(v)) return fail("--mode needs free, career, mission N or test N");
            // Filled in here and stored only once the level has passed, so a refused mode never
            // reaches the options.
            PilotMode m;
            if (v == "free") {
                m.kind = PilotMode::Kind::Free;
            } else if (v == "career") {
                m.kind = PilotMode::Kind::Career;
            } else if (v == "mission" || v == "test") {
                m.kind = v == "mission" ? PilotMode::Kind::Mission : PilotMode::Kind::Test;
                const int last = v == "mission" ? 5 : 3;
                std::string n;
                // The level is an argument of its own, so "--mode mission 3" uses up three
                // arguments. It is read into n because v is still needed for the message.
                if (!value(n) || !ParseNumber(n, m.level) || m.level < 1 || m.level > last)
                    return fail("--mode " + v + " takes a level from 1 to " + std::to_string(last));
            } else {
                return fail("--mode takes free, career, mission N or test N, not \"" + v + "\"");
            }
            o.mode = m;
        } else if (flag == "--frames") {
            int n = 0;
            if (!value(v)) return fail("--frames needs a number of frames");
            if (!ParseNumber(v, n) || n < 0) return fail("--frames takes a whole number of 0 or more, not \"" + v + "\"");
            o.frames = n;
        } else if (flag == "--dt") {
            float dt = 0.0f;
            if (!value(v)) return fail("--dt needs a frame length in seconds");
            // from_chars accepts "nan" and "inf" for a float, and NaN would slip through both
            // range comparisons, so isfinite has to be asked.
            if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f)
                return fail("--dt takes seconds above 0 and at most 1, not \"" + v + "\"");
            o.frameLength = dt;
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return fail("--seed needs a number");
            // The unsigned type does the range check: a minus sign doesn't parse.
            if (!ParseNumber(v, seed)) return fail("--seed takes a whole number of 0 or more, not \"" + v + "\"");
            o.seed = seed;
        } else if (flag == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (flag == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (flag == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (flag == "--window-size") {
            if (!value(v)) return fail("--window-size needs WIDTHxHEIGHT");
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            // Splits at the first lower-case x: "1280x720" gives "1280" and "720", while "1x2x3"
            // leaves "2x3", which isn't a number.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 1 ||
                h < 1 || w > 16384 || h > 16384)
                return fail("--window-size takes WIDTHxHEIGHT from 1x1 to 16384x16384, not \"" + v + "\"");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (flag == "--safe-area") {
            if (!value(v)) return fail("--safe-area needs LEFT,TOP,RIGHT,BOTTOM");
            o.safeArea = ParseInsets(v);
            if (!o.safeArea)
                return fail("--safe-area takes LEFT,TOP,RIGHT,BOTTOM, whole pixels from 0 to 16384, not \"" + v + "\"");
        } else if (flag == "--vehicle-info") {
            if (!value(v) || v.empty()) return fail("--vehicle-info needs a file");
            o.vehicleInfo = v;
        } else if (flag == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a recording file");
            o.replay = v;
        } else if (flag == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file to record into");
            o.record = v;
        } else if (flag == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file");
            o.script = v;
        } else {
            return fail("unknown flag \"" + flag + "\"");
        }
    }
    if (o.mode && !o.autopilot) return fail("--mode goes with --autopilot");
    if (o.replay && o.record) return fail("--replay and --record do not go together");
    if (o.replay && (o.autopilot || o.demo)) return fail("--replay plays its own input, without --autopilot or --demo");
    // Checked once every flag is read, since --window-size may come after it.
    if (const auto& in = o.safeArea; in && (in->left + in->right >= o.windowWidth || in->top + in->bottom >= o.windowHeight))
        return fail("--safe-area " + std::to_string(in->left) + "," + std::to_string(in->top) + "," +
                    std::to_string(in->right) + "," + std::to_string(in->bottom) + " leaves no room in a " +
                    std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight) + " window");
    return result;
}

// Written by hand, so a new flag or a changed limit in ParseCommandLine, such as the last mission
// or test level, must be changed here too.
std::string HelpText() {
    return "usage: pedicab [flags]\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "  --headless          run without a window\n"
           "  --frames N          stop after N frames\n"
           "  --dt SECONDS        frame length (1/60 when headless)\n"
           "  --seed N            seed of the random source (1)\n"
           "  --data-dir DIR      folder for stored progress and the log\n"
           "  --scene NAME        start in the named scene instead of scene 0\n"
           "  --script FILE       play a script of commands, exit 1 at the first unmet expectation\n"
           "  --screenshot FILE   write a PNG of the last frame at the end (after --frames)\n"
           "  --window-size WxH   window size in screen coordinates (1280x720); also the size of headless screenshots\n"
           "  --safe-area L,T,R,B keep the interface this many window pixels from the left, top, right and bottom\n"
           "                      edges, as a phone's notch and rounded corners would (0,0,0,0)\n"
           "  --dump-tree         print the scene tree at the end\n"
           "  --vehicle-info FILE print the vehicle record in FILE as one JSON line, then end\n"
           "  --record FILE       record every frame's input, with the seed and the start scene, into FILE at the end\n"
           "  --replay FILE       play a recorded run (its start scene, seed, frame lengths and input) first,\n"
           "                      then go on as usual; headless without --frames it ends with the recording\n"
           "  --demo              play the headless demo\n"
           "  --autopilot         play as a player would, from the start scene through the menus into a ride\n"
           "  --mode M            with --autopilot: free, career (the default), mission N (1-5) or test N (1-3)\n"
           "  --deliveries N      with --autopilot: stop after N deliveries (3 when headless without --frames)\n";
}

}  // namespace app
