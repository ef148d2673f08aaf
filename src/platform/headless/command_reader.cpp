/*
 * Turns lines of text into Automation calls. readLine() takes one line of bounded length,
 * runCommands() splits it at white space into a Command, and the Command checks the number and
 * form of its arguments before the call is made. A failure in the checks or in the call ends up in
 * Command::error, which the end of the loop pass prints as JSON. Reading goes on after an error,
 * and the return value remembers it.
 */
#include "platform/headless/command_reader.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/portable/number_text.h"

namespace kav {

namespace {

// The largest 32-bit int, because tap-on narrows its index to int after checking against this
// limit.
constexpr long long kMaxStep = 2147483647LL;
// Numbers are parsed as signed long long, so seeds stop at its maximum rather than at that of the
// unsigned type setSeed() takes.
constexpr long long kMaxSeed = 9223372036854775807LL;
// No command needs more; a longer line is an error, and only this much of it
// is ever held.
constexpr std::size_t kMaxLine = 65536;

// The whole word must be the number: "12x" stops short of the end and fails. from_chars also takes
// no leading plus sign, and reports an overflow as an error.
bool parseInt(const std::string& w, long long& v) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    return ec == std::errc() && p == w.data() + w.size();
}

// Finite numbers only: nan and inf are no place on the canvas. Too small to
// hold is 0 (fromChars gives it); too large to hold is no number at all.
bool parseReal(const std::string& w, double& v) {
    auto [p, ec] = fromChars(w.data(), w.data() + w.size(), v);
    if (p != w.data() + w.size()) return false;
    if (ec != std::errc() && ec != std::errc::result_out_of_range) return false;
    return std::isfinite(v);
}

// One line without its end, keeping at most `limit` bytes of it; false at the
// end of the input. Any byte may be in it. `tooLong` tells that a word was cut:
// spaces past the limit lose nothing.
bool readLine(std::istream& in, std::string& line, std::size_t limit, bool& tooLong) {
    line.clear();
    tooLong = false;
    // Reads the buffer directly, so the stream's own flags are neither consulted nor set; the end
    // of input shows only in the return value.
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        // A last line without a newline still counts. After "step" and then the end of input this
        // call returns true, and the next one, having read nothing, returns false.
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') return true;
        // Past the limit, bytes are dropped but still read up to the newline, so the next call
        // starts on a fresh line and not in the middle of this one.
        if (line.size() < limit)
            line.push_back(static_cast<char>(c));
        else if (!std::isspace(c))
            tooLong = true;
    }
}

// One split line, the command's name in words[0]. Each check returns false and fills in error when
// it fails, so checks chained with && stop at the first failure, keep its message and leave the
// command unrun.
struct Command {
    std::vector<std::string> words;
    std::string error;

    bool arity(std::size_t lo, std::size_t hi) {
        // Needs at least one word, or the subtraction would wrap round; runCommands() skips blank
        // lines first. "step 1 2" gives n = 2 against 0 to 1 and is refused.
        std::size_t n = words.size() - 1;
        if (n < lo || n > hi) {
            error = words[0] + ": expected " +
                    (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                    " argument" + (hi == 1 ? "" : "s") + ", got " + std::to_string(n);
            return false;
        }
        return true;
    }
    // Reads words[i] unchecked, so arity() or a test of the word count has to come first.
    bool integer(std::size_t i, long long lo, long long hi, long long& v, const char* what) {
        if (!parseInt(words[i], v)) {
            error = words[0] + ": " + what + " must be a whole number, got '" + shown(words[i]) + "'";
            return false;
        }
        if (v < lo || v > hi) {
            error = words[0] + ": " + what + " out of range " + std::to_string(lo) + "-" +
                    std::to_string(hi) + ", got " + shown(words[i]);
            return false;
        }
        return true;
    }
    bool real(std::size_t i, double& v, const char* what) {
        if (!parseReal(words[i], v)) {
            error = words[0] + ": " + what + " must be a finite number, got '" + shown(words[i]) + "'";
            return false;
        }
        return true;
    }
    // Only 0 and 1 pass; "true" or "on" is refused as not a whole number.
    bool flag(std::size_t i, bool& v) {
        long long n;
        if (!integer(i, 0, 1, n, "value")) return false;
        v = n == 1;
        return true;
    }
};

}  // namespace

int runCommands(Automation& a, std::istream& in, std::ostream& out) {
    bool anyError = false;
    std::string line;
    bool tooLong = false;
    long long lineNo = 0;
    // Whatever bytes a word held, the answer is valid UTF-8.
    auto emit = [&](const Json& j) {
        // An indent of -1 keeps each answer on one line, and the replace handler stands in for the
        // default one, which throws on invalid UTF-8. The flush lets a program at the other end of
        // a pipe read the answer before it sends its next command.
        out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
    };
    while (readLine(in, line, kMaxLine, tooLong)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Command c;
        {
            // Splitting at white space with no quoting means an argument, such as a screenshot's
            // file name, cannot contain a space.
            std::istringstream ws(line);
            for (std::string w; ws >> w;) c.words.push_back(w);
        }
        // Blank lines and # comments give no output but have been counted, so reported line
        // numbers match the input. Testing this before tooLong lets a comment be of any length.
        if (c.words.empty() || c.words[0][0] == '#') continue;
        const std::string& cmd = c.words[0];
        // A cut line is not run, since its last word may have lost its end and still look valid.
        if (tooLong) {
            anyError = true;
            emit(Json{{"error", "line longer than " + std::to_string(kMaxLine) + " bytes"},
                      {"line", lineNo},
                      {"frame", a.frames()}});
            continue;
        }
        long long i = 0;
        double x = 0, y = 0;
        bool b = false;
        Json j;
        if (cmd == "quit") {
            // A quit with arguments is an error, and reading goes on.
            if (c.arity(0, 0)) break;
        } else if (cmd == "step") {
            long long n = 1;
            // Without an argument n stays 1. The size test comes first, so words[1] is read only
            // when it exists.
            if (c.arity(0, 1) && (c.words.size() == 1 || c.integer(1, 0, kMaxStep, n, "frame count")))
                c.error = a.step(static_cast<std::uint64_t>(n));
        } else if (cmd == "touch" || cmd == "drag") {
            if (c.arity(3, 3) && c.integer(1, 0, 4, i, "touch point") && c.real(2, x, "x") &&
                c.real(3, y, "y"))
                c.error = cmd == "touch" ? a.touch(static_cast<int>(i), x, y)
                                         : a.drag(static_cast<int>(i), x, y);
        } else if (cmd == "release") {
            if (c.arity(1, 1) && c.integer(1, 0, 4, i, "touch point"))
                c.error = a.release(static_cast<int>(i));
        } else if (cmd == "tap") {
            if (c.arity(2, 2) && c.real(1, x, "x") && c.real(2, y, "y")) a.tap(x, y);
        } else if (cmd == "tap-on") {
            long long n = 0;
            // The index counts from 0 and defaults to the first entity, so "tap-on X" equals
            // "tap-on X 0".
            if (c.arity(1, 2) &&
                (c.words.size() == 2 || c.integer(2, 0, kMaxStep, n, "entity index")))
                c.error = a.tapOn(c.words[1], static_cast<int>(n));
        } else if (cmd == "frame-us") {
            if (c.arity(1, 1) &&
                c.integer(1, 1, static_cast<long long>(kMaxFrameUs), i, "frame duration"))
                c.error = a.setFrameUs(static_cast<std::uint64_t>(i));
        } else if (cmd == "seed") {
            if (c.arity(1, 1) && c.integer(1, 0, kMaxSeed, i, "seed"))
                a.setSeed(static_cast<std::uint64_t>(i));
        } else if (cmd == "suspend") {
            if (c.arity(1, 1) && c.flag(1, b)) a.setSuspended(b);
        } else if (cmd == "service") {
            if (c.arity(2, 2)) {
                if (c.words[1] != "signed-in")
                    c.error = "service: unknown setting '" + shown(c.words[1]) + "'";
                else if (c.flag(2, b))
                    a.setSignedIn(b);
            }
        } else if (cmd == "state") {
            if (c.arity(0, 0)) emit(a.state());
        } else if (cmd == "entities") {
            if (c.arity(0, 1)) {
                c.error = a.entities(c.words.size() == 2 ? c.words[1] : "", j);
                // The answer is printed only on success; a failed command gives just the error
                // line below.
                if (c.error.empty()) emit(j);
            }
        } else if (cmd == "draw") {
            if (c.arity(0, 0)) emit(a.draw());
        } else if (cmd == "events") {
            if (c.arity(0, 0)) emit(a.events());
        } else if (cmd == "cameras") {
            if (c.arity(0, 0)) emit(a.cameras());
        } else if (cmd == "screenshot") {
            if (c.arity(1, 1)) {
                c.error = a.screenshot(c.words[1], j);
                if (c.error.empty()) emit(j);
            }
        } else {
            c.error = "unknown command '" + shown(cmd) + "'";
        }
        // Checks and commands alike report through error, so a failing command prints one line
        // here. The frame number tells how far the game had got.
        if (!c.error.empty()) {
            anyError = true;
            emit(Json{{"error", c.error}, {"line", lineNo}, {"frame", a.frames()}});
        }
    }
    return anyError ? 1 : 0;
}

}  // namespace kav
