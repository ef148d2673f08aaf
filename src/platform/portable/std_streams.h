// The process's standard streams. The automation mode's answers must be the
// same bytes on every system, and Windows' C library would write each "\n"
// as "\r\n" (and read "\r\n" back as "\n"): there they are switched to bytes
// as they are. A Windows program started from Explorer has no console, so
// what it writes to standard error would go nowhere; there it is kept, for
// the caller to show the player.
#pragma once

#include <string>

namespace kav {

class StandardStreams {
public:
    // Binary standard input, output and error; keeps standard error where it
    // leads nowhere.
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Whether standard output leads anywhere: a console, a file or a pipe.
    bool outputShown() const { return outputShown_; }
    // What was written to standard error since it was kept; empty where it
    // leads somewhere itself.
    std::string keptErrors() const;

private:
    bool outputShown_ = true;
    int keptFd_ = -1;  // where standard error is kept, if it is
};

}  // namespace kav
