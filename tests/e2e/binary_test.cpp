// The built executable from the outside: its options, exit statuses and
// automation mode over real files, pipes and working directories.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/harness.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Puts a path between single quotes, inside which the shell takes spaces, dollar signs and
// backslashes literally. The string must hold no single quote itself, since that would end the
// quoting.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// A status of -1 means that no exit status could be had. The tests expect 0, 1 or 2, so it fails
// their comparisons.
struct Result {
    int status = -1;
    std::string out, err;
    // Parses every line of standard output as a JSON document of its own. A line that is not JSON,
    // an empty one included, makes json::parse throw, which fails the test.
    std::vector<json> lines() const {
        std::vector<json> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(json::parse(l));
        return v;
    }
};

// Runs the binary with no input (or the file `input`), its output kept in `dir`.
Result runBinary(const TempDir& dir, const std::string& args, const std::string& cwd = "",
                 const std::string& input = "/dev/null") {
    // The names are fixed, so a second run in the same directory overwrites the first one's files.
    // Result holds copies of the text and is not touched by that.
    const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    // The && keeps the binary from running in the wrong place when cd fails. The redirections
    // belong to the second command and are opened after the cd, so with a cwd the paths in `dir`
    // and `input` must be absolute. `args` goes in unquoted to be split into words, so callers
    // quote the paths they put there.
    std::string cmd = (cwd.empty() ? "" : "cd " + quoted(cwd) + " && ") +
                      "SDL_AUDIODRIVER=dummy " + quoted(KAV_BINARY) + " " + args +
                      " <" + quoted(input) + " >" + quoted(out.string()) + " 2>" +
                      quoted(err.string());
    const int raw = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, not an exit code: exit code 2 has to be taken out with
    // WEXITSTATUS before it can be compared. -1 means that no child could be started.
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = dir.read("stdout.txt");
    r.err = dir.read("stderr.txt");
    return r;
}

// Headless, commands from a script file, settings in `data`.
Result runScript(const TempDir& dir, const std::string& commands, const fs::path& data,
                 const std::string& cwd = "") {
    // The settings directory is passed apart from `dir`, so two calls can replace the script and
    // still share one set of settings.
    dir.write("script.txt", commands);
    return runBinary(dir,
                     "--headless --script " + quoted((dir.path() / "script.txt").string()) +
                         " --data-dir " + quoted(data.string()),
                     cwd);
}

// Headless, `input` on standard input, settings in `data`.
Result runInput(const TempDir& dir, const std::string& input, const fs::path& data) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the binary opens it. Writing a std::string sends its full length, zero bytes
    // included.
    std::ofstream(dir.path() / "input.bin", std::ios::binary) << input;
    return runBinary(dir, "--headless --data-dir " + quoted(data.string()), "",
                     (dir.path() / "input.bin").string());
}

// Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(const std::string& s) {
    // Each pass consumes one whole sequence, so `i` stands on a lead byte at the top of the loop.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned c = static_cast<unsigned char>(s[i]);
        // `n` counts the continuation bytes still to come, and `least` is the smallest code point
        // that needs a sequence of this length.
        int n = 0;
        unsigned cp = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The high bits of the lead byte give the length. A stray continuation byte (0x80 to 0xBF)
        // or anything from 0xF8 up matches none of the patterns and is refused.
        if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F, least = 0x80;
        else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F, least = 0x800;
        else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07, least = 0x10000;
        else return false;
        // The last continuation byte would be at i + n. A string that ends after E2 82 has i = 0,
        // n = 2 and size 2, so it is refused as cut short, before anything is read past its end.
        if (i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const unsigned b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
            cp = cp << 6 | (b & 0x3F);
        }
        // The pattern of the bytes alone lets bad values through: C0 AF decodes to 0x2F, below the
        // 0x80 that two bytes need, and ED A0 80 decodes to the surrogate 0xD800.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

TEST(Binary, HelpListsTheOptions) {
    TempDir dir;
    // Neither --headless nor --data-dir is given, so the help has to come without them.
    const Result r = runBinary(dir, "--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--headless", "--display", "--data-dir", "--seed", "--script", "--renderer",
          "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(Binary, VersionExitsZero) {
    TempDir dir;
    const Result r = runBinary(dir, "--version");
    EXPECT_EQ(r.status, 0);
    // The text itself is left open, so a new version number does not break the test.
    EXPECT_FALSE(r.out.empty());
}

TEST(Binary, BadCommandLinesGiveOneLineAndStatusTwo) {
    TempDir dir;
    // --headless so that a wrongly accepted line ends at once instead of opening a window.
    const std::string base = "--headless --data-dir " + quoted((dir.path() / "data").string());
    // An unknown option, then sizes with a missing height, a zero width, letters and a negative
    // height, then renderer names that are unknown, absent or in the wrong case. The option
    // without a value works because it ends the command line.
    for (const char* bad : {"--frobnicate", "--display 800", "--display 0x100",
                            "--display axb", "--display 800x-5", "--renderer fast",
                            "--renderer", "--renderer GPU"}) {
        SCOPED_TRACE(bad);
        const Result r = runBinary(dir, base + " " + bad);
        EXPECT_EQ(r.status, 2);
        // Exactly one newline, and more than one character, so a bare empty line does not pass for
        // a message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_GT(r.err.size(), 1u);
    }
}

TEST(Binary, BothRendererNamesAreAccepted) {
    TempDir dir;
    const std::string base = "--headless --data-dir " + quoted((dir.path() / "data").string());
    for (const char* name : {"gpu", "software"}) {
        SCOPED_TRACE(name);
        // Standard input is /dev/null here, so the run meets the end of its commands at once and
        // ends with 0.
        const Result r = runBinary(dir, base + " --renderer " + name);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

TEST(Binary, AMissingScriptIsStatusTwo) {
    TempDir dir;
    const Result r = runBinary(dir, "--headless --script " +
                                        quoted((dir.path() / "missing.txt").string()) +
                                        " --data-dir " + quoted(dir.path().string()));
    // The same status as a bad command line, and not the 1 that a failing command inside a script
    // gives.
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.empty());
}

TEST(Binary, ScriptAnswersInJsonLinesAndItsErrorsSetTheStatus) {
    TempDir dir;
    const Result ok = runScript(dir, "step 125\nstate\ncameras\n", dir.path() / "data");
    EXPECT_EQ(ok.status, 0) << ok.err;
    const std::vector<json> lines = ok.lines();
    // A `step` that succeeds prints nothing, so three commands give two answers.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["scene"], "rm_MainMenu");
    EXPECT_EQ(lines[0]["frame"], 125);
    EXPECT_EQ(lines[1]["display"], json::array({800, 1280}));

    const Result bad = runScript(dir, "state\n\nfrobnicate\nstate\n", dir.path() / "data");
    EXPECT_EQ(bad.status, 1);
    const std::vector<json> answers = bad.lines();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]["line"], 3);
    EXPECT_TRUE(answers[2].contains("state"));
}

TEST(Binary, DataDirIsCreatedWhenMissing) {
    TempDir dir;
    // Two levels are missing, so the parent has to be made as well.
    const fs::path data = dir.path() / "not" / "yet";
    const Result r = runScript(dir, "state\n", data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(data));
}

TEST(Binary, SoundSwitchOutlivesTheRun) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    // The two runs are separate processes with nothing in common but `data`, so the switched-off
    // sound can reach the second one through the settings alone.
    const Result first = runScript(dir, "step 125\ntap-on obj_SoundBtn\nstep\nquit\n", data);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const Result second = runScript(dir, "state\n", data);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<json> lines = second.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["state"]["sound"], 0);
    std::ifstream ini(data / "settings.ini");
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Sound"), std::string::npos) << text;
}

// `suspend 1` is the system suspending the app: a running event pauses, and
// stays paused once the app is back.
TEST(Binary, SuspendPausesARunningEvent) {
    TempDir dir;
    // The 120 frames after `suspend 0` leave time for an unwanted resume to show before the state
    // is read.
    const Result r = runScript(dir,
                               "step 125\ntap-on spr_MainMenuBtn1P\nstep\ntap-on obj_BtnEvent2\n"
                               "step\nsuspend 1\nstep\nsuspend 0\nstep 120\nstate\n",
                               dir.path() / "data");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<json> lines = r.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["scene"], "rm_Event2");
    EXPECT_EQ(lines[0]["state"]["gamepaused"], 1);
    EXPECT_EQ(lines[0]["state"]["input"], 0);
}

// The font is found beside the executable, not in the working directory.
TEST(Binary, RunsFromAnotherWorkingDirectory) {
    TempDir dir;
    // The run works in the root directory, so the screenshot needs a full path.
    const fs::path shot = dir.path() / "menu.png";
    const Result r =
        runScript(dir, "step 125\ndraw\nscreenshot " + shot.string() + "\n", dir.path() / "data", "/");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<json> lines = r.lines();
    ASSERT_EQ(lines.size(), 2u);
    bool measured = false;
    // One text with a width above zero is taken as the sign that the font was found.
    for (const json& d : lines[0]["draw"])
        if (d["op"] == "text") measured = measured || d["w"].get<int>() > 0;
    EXPECT_TRUE(measured);
    EXPECT_GT(fs::file_size(shot), 0u);
}

// Whatever bytes a line holds, it gets one error answer, valid JSON in valid
// UTF-8, and the run goes on.
TEST(Binary, AnyBytesOnALineGetAnErrorAndTheRunGoesOn) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // The explicit lengths keep the zero bytes, at which a plain C string would end. In the second
    // entry, the space after \0 also keeps the 3 from being read as part of the octal escape.
    const std::string lines[] = {
        std::string(1, '\0'),
        std::string("step\0 3", 7),
        "\xff\xfe",
        "tap-on obj_\xc3",
        "screenshot /x/\xff.png",
        "\x01\x02\x1b[2J\x7f",
        "tap 400 \x80",
        "\xc0\xaf\xed\xa0\x80",           // an overlong slash, a surrogate
        "\xef\xbb\xbfstate",                // a byte-order mark
        "tap-on obj_" + repeat("\xe2\x82", 20000),  // cut characters, a long word
        std::string(3 << 20, 'x'),            // a line of megabytes
    };
    // The screenshot line must fail, and it does so because its directory does not exist.
    ASSERT_FALSE(fs::exists("/x"));
    for (const std::string& line : lines) {
        // The trace shows the first 24 bytes, since a line can be megabytes long.
        SCOPED_TRACE(::testing::PrintToString(line.substr(0, 24)));
        TempDir dir;
        const Result r = runInput(dir, "step 2\n" + line + "\nstate\n", dir.path() / "data");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(validUtf8(r.out));
        // Kept as raw text rather than read with lines(), whose parse would throw before the
        // checks below could report the broken answer.
        std::vector<std::string> answers;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);) answers.push_back(l);
        ASSERT_EQ(answers.size(), 2u) << r.out.substr(0, 400);
        ASSERT_TRUE(json::accept(answers[0])) << answers[0].substr(0, 400);
        const json error = json::parse(answers[0]);
        ASSERT_TRUE(error.contains("error"));
        EXPECT_TRUE(error["error"].is_string());
        EXPECT_EQ(error["line"], 2);
        // The input may be three megabytes, so the error cannot simply repeat it.
        EXPECT_LT(answers[0].size(), 300u);
        ASSERT_TRUE(json::accept(answers[1]));
        EXPECT_EQ(json::parse(answers[1])["frame"], 2);
    }
}

// Touches far off the canvas touch nothing, whether on the menu or on the
// 100 m's foot buttons, and the game plays on.
TEST(Binary, FarTouchesTouchNothing) {
    TempDir dir;
    // Each touch gets a frame of its own in which it could do harm. The values lie outside the
    // range of a 32-bit int, 2147483648 by exactly one. The closing release frees touch 1, because
    // this string is played twice.
    const std::string far =
        "tap 1e10 5\nstep\ntap 5 1e300\nstep\ntap -1e308 -1e308\nstep\n"
        "touch 1 1e308 1e308\nstep\ndrag 1 -1e308 2147483648\nstep\nrelease 1\nstep\n";
    const Result r = runInput(dir,
                              "step 125\n" + far + "state\ntap-on spr_MainMenuBtn1P\nstep\n"
                              "tap-on obj_BtnEvent1\nstep 2\n" + far +
                              "state\ntap-on obj_LeftFootP1\nstep\nstate\n",
                              dir.path() / "data");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<json> lines = r.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["scene"], "rm_MainMenu");
    EXPECT_EQ(lines[0]["state"]["sound"], 1);
    EXPECT_EQ(lines[1]["scene"], "rm_Event1");
    EXPECT_EQ(lines[1]["state"]["stepp1"], 0);
    // The ordinary tap after the far ones does count, which shows that the foot buttons were live
    // and the 0 before it meant something.
    EXPECT_NE(lines[2]["state"]["stepp1"], 0);
}

// A driving program reads each answer before it sends the next command.
TEST(Binary, AnswersArriveBeforeTheNextCommand) {
    TempDir dir;
    // Without this, writing to a child that has already died would kill the whole test program.
    // Ignored, the signal turns into a failed write that ask() can report.
    signal(SIGPIPE, SIG_IGN);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // `in` carries commands to the child and `out` brings its answers back; index 0 is the reading
    // end, index 1 the writing end.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const std::string data = (dir.path() / "data").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must not keep in[1]: while any writing end of its own input is open, it would
        // never see the end of that input.
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        execl(KAV_BINARY, KAV_BINARY, "--headless", "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
        // Reached when execl fails. _exit ends the copy without flushing buffers or running exit
        // handlers that belong to the parent.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, read() reports the end of the stream once the child is gone,
    // instead of waiting on.
    close(out[1]);
    std::string pending;
    // Sends one command and waits, with the input still open, for one line.
    auto ask = [&](const std::string& command) {
        const std::string line = command + "\n";
        // The null json stands for every failure in here. It equals none of the expected numbers,
        // so the caller's check fails and nothing hangs.
        if (write(in[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) return json();
        while (pending.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            // Waits up to 20 seconds for more output; 0 from poll is a timeout.
            if (poll(&p, 1, 20000) <= 0) return json();
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) return json();
            // A read may bring part of a line or more than one, so bytes gather here until a
            // newline is in, and what follows it is kept for the next call.
            pending.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t nl = pending.find('\n');
        const json j = json::parse(pending.substr(0, nl));
        pending.erase(0, nl + 1);
        return j;
    };
    EXPECT_EQ(ask("state")["frame"], 0);
    // Written directly, because `step` has no answer and ask() would wait for one until its
    // timeout.
    ASSERT_EQ(write(in[1], "step 3\n", 7), 7);
    EXPECT_EQ(ask("cameras")["frame"], 3);
    // The fourth command sent, after state, step and cameras.
    EXPECT_EQ(ask("frobnicate")["line"], 4);
    // The end of input is what lets the child finish, so this must come before waitpid, or both
    // sides would wait for each other.
    close(in[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace kav::test
