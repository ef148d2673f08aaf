// The built executable when the per-user data directory cannot be had: it
// plays anyway, and only an explicit --data-dir is held to be usable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/harness.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Keeps -1 when the fork fails or the child does not exit normally, a value that the tests do not
// accept.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the binary with exactly the given environment, in cwd, with no input;
// its output is kept in `dir`.
Outcome runWithEnvironment(const TempDir& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const fs::path& cwd) {
    // The names are the same for each call, so the cases of a loop overwrite one another's output
    // after it has been read.
    const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    // A fork with execve, not std::system, because the child must see the listed variables and no
    // others: an inherited HOME would spoil the cases.
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        // The files are opened before the chdir, so their paths still count from the parent's
        // directory.
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 marks a failed preparation and 127 a failed execve, so neither is mistaken for a
        // status of the program itself.
        if (in < 0 || o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0), ::dup2(o, 1), ::dup2(e, 2);
        // The first argument is by custom the program's own path. The pointers borrow from `args`
        // and `env`, which outlive the call; the casts are there because execve's parameter type
        // lacks the const.
        std::vector<char*> argv{const_cast<char*>(KAV_BINARY)}, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& v : env) envp.push_back(const_cast<char*>(v.c_str()));
        // execve finds the end of both arrays by a null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        ::execve(KAV_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    int raw = 0;
    Outcome r;
    if (::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = dir.read("stdout.txt");
    r.err = dir.read("stderr.txt");
    return r;
}

// One player, the 100 m run to the finish: to the mark, past the gun, then
// alternate feet, one tap a frame. Ends with the state.
std::string raceScript() {
    std::ostringstream s;
    s << "step 125\ntap-on spr_MainMenuBtn1P\nstep\ntap-on obj_BtnEvent1\nstep\n";
    const char* feet[] = {"tap 260 1140\nstep\n", "tap 540 1140\nstep\n"};
    // Shared by both loops so that the feet keep alternating over the pause: the fifth tap uses
    // feet[0], and the first one after the 400 frames feet[1]. The second loop adds 295 taps.
    int i = 0;
    for (; i < 5; ++i) s << feet[i % 2];
    s << "step 400\n";
    for (; i < 300; ++i) s << feet[i % 2];
    s << "state\n";
    return s.str();
}

// Parses without exceptions: a line that is not JSON becomes a discarded value, which is no object
// and is passed over. Empty when no line holds a state.
std::optional<json> lastState(const std::string& out) {
    std::optional<json> last;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("state")) last = j;
    }
    return last;
}

// Counts newline characters, so a last line without one is not counted.
long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(SettingsBinary, NoPerUserDirectoryStillPlaysAndKeepsTheRecordForTheRun) {
    TempDir dir;
    // No directory can be made beneath a plain file, whatever rights the user has, which makes the
    // failure certain even for root.
    dir.write("plain", "a file, not a directory\n");
    dir.write("script.txt", raceScript());
    const fs::path cwd = dir.path() / "cwd";
    fs::create_directory(cwd);
    const std::string underFile = (dir.path() / "plain" / "home").string();
    const std::string script = (dir.path() / "script.txt").string();

    // In the second case HOME is usable and points at `cwd`, so a fallback from XDG_DATA_HOME to
    // HOME would leave something there and be caught by the emptiness check.
    const struct {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"HOME under a plain file", {"HOME=" + underFile}},
        {"XDG_DATA_HOME under a plain file", {"HOME=" + cwd.string(), "XDG_DATA_HOME=" + underFile}},
        {"neither HOME nor XDG_DATA_HOME", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> env = c.env;
        // The environment is passed exactly as listed, so the dummy audio driver has to be added
        // to each case.
        env.push_back("SDL_AUDIODRIVER=dummy");

        const Outcome r = runWithEnvironment(dir, {"--headless", "--script", script}, env, cwd);

        EXPECT_EQ(r.status, 0) << r.err;
        // One line on standard error, although the run succeeds with status 0.
        EXPECT_EQ(lines(r.err), 1) << r.err;
        const std::optional<json> state = lastState(r.out);
        ASSERT_TRUE(state) << r.out;
        const json& s = (*state)["state"];
        EXPECT_EQ(s["eventstate"], 6);
        EXPECT_EQ(s["newrecordP1"], 1);
        EXPECT_LT(s["event1record"].get<double>(), 1000000);
        // The record is the time just run, so it was kept in memory even with no directory to
        // write to.
        EXPECT_EQ(s["event1record"], s["racetime"]);
        // Nothing lands in the working directory instead.
        EXPECT_TRUE(fs::is_empty(cwd));
    }
}

TEST(SettingsBinary, DataDirThatCannotBeMadeIsAWrongArgument) {
    TempDir dir;
    dir.write("plain", "a file, not a directory\n");
    const std::string data = (dir.path() / "plain" / "data").string();

    // HOME is a usable directory here, so falling back to it would have been possible; an explicit
    // --data-dir must be refused instead.
    const Outcome r = runWithEnvironment(dir, {"--headless", "--data-dir", data},
                                     {"HOME=" + dir.path().string(), "SDL_AUDIODRIVER=dummy"}, dir.path());

    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace kav::test
